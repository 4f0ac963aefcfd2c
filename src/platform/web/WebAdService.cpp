#include "platform/web/WebAdService.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace qv {

void WebAdService::Initialize(const std::string&) {}

void WebAdService::LoadRewarded(const std::string&) {
    waiting_ = true;
    simulation_.LoadRewarded(now_);
}

void WebAdService::CreateInterstitial(const std::string&) {
    simulation_.CreateInterstitial();
}

double WebAdService::AdvertTime(double now) const {
    return (pausedAt_ >= 0.0 ? pausedAt_ : now) - pausedSeconds_;
}

void WebAdService::SetPaused(bool paused, double now) {
    if (paused == (pausedAt_ >= 0.0)) return;
    if (paused) {
        pausedAt_ = now;
    } else {
        if (now > pausedAt_) pausedSeconds_ += now - pausedAt_;
        pausedAt_ = -1.0;
    }
    now_ = std::max(now_, AdvertTime(now));
}

void WebAdService::Tick(double now) {
    // Never backwards: a clock that did would hand the countdown time back.
    now_ = std::max(now_, AdvertTime(now));
    // Events are gathered first: a handler may load or show again at once. A page has no
    // thread to wake: the loop keeps its frames coming while one is waited for (Busy).
    std::vector<AdSimulation::Event> due;
    waiting_ = simulation_.Advance(now_, due).has_value();
    for (const AdSimulation::Event event : due) {
        AdSimulation::Report(event, [this](auto handler, auto&&... args) {
            Emit(handler, std::forward<decltype(args)>(args)...);
        });
    }
}

}  // namespace qv
