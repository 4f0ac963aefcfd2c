#include "platform/sdl/DesktopAdService.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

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

DesktopAdService::~DesktopAdService() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

double DesktopAdService::Now() const {
    return clock_ ? clock_() : SteadySeconds();
}

void DesktopAdService::SetNoFill(bool noFill) {
    std::lock_guard lock(mutex_);
    noFill_ = noFill;
}

void DesktopAdService::SetTiming(Timing timing) {
    std::lock_guard lock(mutex_);
    timing_ = timing;
}

void DesktopAdService::SetClock(Clock clock) {
    {
        std::lock_guard lock(mutex_);
        clock_ = std::move(clock);
    }
    wake_.notify_all();
}

AdOverlay DesktopAdService::OverlayAt(double now) const {
    AdOverlay o;
    if (showing_.kind == AdOverlay::Kind::None || showing_.closedAt) return o;
    const double length = showing_.countdownEnd - showing_.shownAt;
    o.kind = showing_.kind;
    o.secondsLeft = std::max(0, static_cast<int>(std::ceil(showing_.countdownEnd - now)));
    o.progress = length > 0.0
                     ? static_cast<float>(std::clamp((now - showing_.shownAt) / length, 0.0, 1.0))
                     : 1.0f;
    const bool over = now >= showing_.countdownEnd;
    o.earned = o.kind == AdOverlay::Kind::Rewarded && over;
    // A rewarded video may be skipped at any time; a full-screen advert only after its wait.
    o.closable = o.kind == AdOverlay::Kind::Rewarded || over;
    return o;
}

AdOverlay DesktopAdService::Overlay() const {
    std::lock_guard lock(mutex_);
    return OverlayAt(Now());
}

bool DesktopAdService::TapOverlay(Vec2 canvas) {
    {
        std::lock_guard lock(mutex_);
        const double now = Now();
        if (!OverlayAt(now).closable || !kCloseRect.Contains(canvas)) return false;
        // The moment of closing decides the reward, not when the worker next looks.
        showing_.closedAt = now;
    }
    wake_.notify_all();
    return true;
}

void DesktopAdService::Begin(AdOverlay::Kind kind, double seconds) {
    showing_ = Showing{};
    showing_.kind = kind;
    showing_.shownAt = Now();
    showing_.countdownEnd = showing_.shownAt + seconds;
}

void DesktopAdService::Initialize(const std::string&) {
    // Nothing to set up: the simulator serves every app identifier alike.
}

void DesktopAdService::LoadRewarded(const std::string&) {
    {
        std::lock_guard lock(mutex_);
        // A load under way already answers this request too.
        if (rewardedLoad_) return;
        rewardedLoad_ = Load{Now() + timing_.loadSeconds, !noFill_};
    }
    wake_.notify_all();
}

bool DesktopAdService::IsRewardedLoaded() const {
    std::lock_guard lock(mutex_);
    return rewardedLoaded_;
}

bool DesktopAdService::ShowRewarded() {
    {
        std::lock_guard lock(mutex_);
        if (!rewardedLoaded_ || !Showable()) return false;
        rewardedLoaded_ = false;
        Begin(AdOverlay::Kind::Rewarded, timing_.rewardSeconds);
    }
    wake_.notify_all();
    return true;
}

void DesktopAdService::CreateInterstitial(const std::string&) {
    std::lock_guard lock(mutex_);
    ++interstitialGeneration_;
    interstitialCreated_ = true;
    interstitialLoaded_ = false;
}

void DesktopAdService::LoadInterstitial() {
    {
        std::lock_guard lock(mutex_);
        interstitialLoads_.push_back(Load{Now() + timing_.loadSeconds, !noFill_,
                                          interstitialCreated_, interstitialGeneration_});
    }
    wake_.notify_all();
}

bool DesktopAdService::IsInterstitialLoaded() const {
    std::lock_guard lock(mutex_);
    return interstitialLoaded_;
}

bool DesktopAdService::ShowInterstitial() {
    {
        std::lock_guard lock(mutex_);
        if (!interstitialLoaded_ || !Showable()) return false;
        interstitialLoaded_ = false;
        Begin(AdOverlay::Kind::Interstitial, timing_.interstitialSeconds);
    }
    wake_.notify_all();
    return true;
}

void DesktopAdService::WorkerLoop() {
    std::unique_lock lock(mutex_);
    std::vector<std::function<void()>> due;
    while (!stop_) {
        const double now = Now();
        double next = -1.0;  // the earliest moment still waited for; < 0: none
        auto waitFor = [&next](double at) { next = next < 0.0 ? at : std::min(next, at); };

        if (rewardedLoad_ && now >= rewardedLoad_->doneAt) {
            if (rewardedLoad_->fills) {
                rewardedLoaded_ = true;
                due.emplace_back([this] { Emit(&AdEvents::onRewardedLoaded); });
            } else {
                due.emplace_back(
                    [this] { Emit(&AdEvents::onRewardedFailedToLoad, std::string("no fill")); });
            }
            rewardedLoad_.reset();
        } else if (rewardedLoad_) {
            waitFor(rewardedLoad_->doneAt);
        }

        for (auto it = interstitialLoads_.begin(); it != interstitialLoads_.end();) {
            if (now < it->doneAt) {
                waitFor(it->doneAt);
                ++it;
                continue;
            }
            if (!it->created) {
                due.emplace_back([this] {
                    Emit(&AdEvents::onInterstitialFailedToLoad, std::string("no advert created"));
                });
            } else if (!it->fills) {
                due.emplace_back([this] {
                    Emit(&AdEvents::onInterstitialFailedToLoad, std::string("no fill"));
                });
            } else {
                if (it->generation == interstitialGeneration_) interstitialLoaded_ = true;
                due.emplace_back([this] { Emit(&AdEvents::onInterstitialLoaded); });
            }
            it = interstitialLoads_.erase(it);
        }

        if (showing_.kind != AdOverlay::Kind::None) {
            const bool rewarded = showing_.kind == AdOverlay::Kind::Rewarded;
            if (!std::exchange(showing_.openedSent, true) && rewarded)
                due.emplace_back([this] { Emit(&AdEvents::onRewardedOpened); });
            const double watchedUntil = showing_.closedAt.value_or(now);
            if (rewarded && !showing_.rewardSent && watchedUntil >= showing_.countdownEnd) {
                showing_.rewardSent = true;
                due.emplace_back(
                    [this] { Emit(&AdEvents::onRewardEarned, std::string("Reward"), 1.0); });
            }
            if (showing_.closedAt) {
                due.emplace_back([this, rewarded] {
                    Emit(rewarded ? &AdEvents::onRewardedClosed : &AdEvents::onInterstitialClosed);
                });
                showing_ = Showing{};
            } else if (rewarded && !showing_.rewardSent) {
                waitFor(showing_.countdownEnd);
            }
        }

        if (!due.empty()) {
            // Handlers run without the lock: they may load or show again at once.
            lock.unlock();
            for (auto& event : due) event();
            due.clear();
            lock.lock();
            continue;
        }
        if (next < 0.0)
            wake_.wait(lock);
        else
            wake_.wait_for(lock,
                           std::chrono::duration<double>(std::clamp(next - now, 0.0, kMaxWait)));
    }
}

}  // namespace qv
