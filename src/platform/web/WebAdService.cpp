#include "platform/web/WebAdService.h"

#include <utility>
#include <vector>

namespace qv {

void WebAdService::Initialize(const std::string&) {}

void WebAdService::LoadRewarded(const std::string&) {
    simulation_.LoadRewarded(now_);
}

void WebAdService::CreateInterstitial(const std::string&) {
    simulation_.CreateInterstitial();
}

void WebAdService::Tick(double now) {
    now_ = now;
    // Events are gathered first: a handler may load or show again at once. A page has no
    // thread to wake, so when the next one falls due does not matter: the next Tick looks.
    std::vector<AdSimulation::Event> due;
    simulation_.Advance(now, due);
    for (const AdSimulation::Event event : due) {
        AdSimulation::Report(event, [this](auto handler, auto&&... args) {
            Emit(handler, std::forward<decltype(args)>(args)...);
        });
    }
}

}  // namespace qv
