/*
 * Runs simulated adverts on a worker thread that lives as long as the service. Public calls lock
 * the mutex, pass the request and the current time to the simulation, and wake the worker when its
 * wait may have to change. The worker advances the simulation, collects the events that have come
 * due and reports them with the mutex released. The simulation, the clock and the stop flag are
 * shared under that one mutex.
 */
#include "platform/sdl/DesktopAdService.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <utility>
#include <vector>

namespace qv {

namespace {
double SteadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
// While something is due, the worker looks at the clock at least this often, so a clock set
// by a test is followed closely.
constexpr double kMaxWait = 0.01;
}  // namespace

DesktopAdService::DesktopAdService() : worker_([this] { WorkerLoop(); }) {}

// stop_ is set under the lock so the worker cannot miss it between testing it and going to sleep.
// The join waits for a running handler to return, so the service must not be destroyed from inside
// one.
DesktopAdService::~DesktopAdService() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

// Runs a custom clock while the mutex is held, so that clock must not call back into the service.
double DesktopAdService::Now() const {
    return clock_ ? clock_() : SteadySeconds();
}

void DesktopAdService::SetNoFill(bool noFill) {
    std::lock_guard lock(mutex_);
    simulation_.SetNoFill(noFill);
}

void DesktopAdService::SetTiming(Timing timing) {
    std::lock_guard lock(mutex_);
    simulation_.SetTiming(timing);
}

void DesktopAdService::SetClock(Clock clock) {
    {
        std::lock_guard lock(mutex_);
        clock_ = std::move(clock);
    }
    // The worker may be sleeping on a wait worked out from the old clock.
    wake_.notify_all();
}

AdOverlay DesktopAdService::Overlay() const {
    std::lock_guard lock(mutex_);
    return simulation_.Overlay(Now());
}

bool DesktopAdService::TapOverlay(Vec2 canvas) {
    {
        std::lock_guard lock(mutex_);
        // A refused tap changes nothing the worker waits for, so it is not woken.
        if (!simulation_.Tap(canvas, Now())) return false;
    }
    wake_.notify_all();
    return true;
}

void DesktopAdService::Initialize(const std::string&) {
    // Nothing to set up: the simulator serves every app identifier alike.
}

void DesktopAdService::LoadRewarded(const std::string&) {
    {
        std::lock_guard lock(mutex_);
        simulation_.LoadRewarded(Now());
    }
    wake_.notify_all();
}

bool DesktopAdService::IsRewardedLoaded() const {
    std::lock_guard lock(mutex_);
    return simulation_.IsRewardedLoaded();
}

bool DesktopAdService::ShowRewarded() {
    {
        std::lock_guard lock(mutex_);
        if (!simulation_.ShowRewarded(Now())) return false;
    }
    wake_.notify_all();
    return true;
}

void DesktopAdService::CreateInterstitial(const std::string&) {
    std::lock_guard lock(mutex_);
    simulation_.CreateInterstitial();
}

void DesktopAdService::LoadInterstitial() {
    {
        std::lock_guard lock(mutex_);
        simulation_.LoadInterstitial(Now());
    }
    wake_.notify_all();
}

bool DesktopAdService::IsInterstitialLoaded() const {
    std::lock_guard lock(mutex_);
    return simulation_.IsInterstitialLoaded();
}

bool DesktopAdService::ShowInterstitial() {
    {
        std::lock_guard lock(mutex_);
        if (!simulation_.ShowInterstitial(Now())) return false;
    }
    wake_.notify_all();
    return true;
}

void DesktopAdService::Report(AdSimulation::Event event) {
    // The simulation chooses the handler and arguments for the event; the lambda only forwards
    // them to Emit.
    AdSimulation::Report(event, [this](auto handler, auto&&... args) {
        Emit(handler, std::forward<decltype(args)>(args)...);
    });
}

void DesktopAdService::WorkerLoop() {
    std::unique_lock lock(mutex_);
    std::vector<AdSimulation::Event> due;
    while (!stop_) {
        const double now = Now();
        const std::optional<double> next = simulation_.Advance(now, due);
        if (!due.empty()) {
            // Handlers run without the lock: they may load or show again at once.
            lock.unlock();
            for (const AdSimulation::Event event : due) Report(event);
            due.clear();
            lock.lock();
            // Handlers may have changed the simulation, and stop_ may have been set meanwhile, so
            // `next` is stale: start over.
            continue;
        }
        // With nothing scheduled only a notify ends the wait. Otherwise 0.5 s ahead waits 0.01,
        // 0.004 s waits 0.004, and an overdue time waits 0. A spurious wake-up merely repeats the
        // loop.
        if (!next)
            wake_.wait(lock);
        else
            wake_.wait_for(lock,
                           std::chrono::duration<double>(std::clamp(*next - now, 0.0, kMaxWait)));
    }
}

}  // namespace qv
