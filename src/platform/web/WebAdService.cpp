#include "platform/web/WebAdService.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

namespace qv {

AdOverlay WebAdService::Overlay() const {
    AdOverlay o;
    if (showing_.kind == AdOverlay::Kind::None || showing_.closedAt) return o;
    const double length = showing_.countdownEnd - showing_.shownAt;
    o.kind = showing_.kind;
    o.secondsLeft = std::max(0, static_cast<int>(std::ceil(showing_.countdownEnd - now_)));
    o.progress = length > 0.0
                     ? static_cast<float>(std::clamp((now_ - showing_.shownAt) / length, 0.0, 1.0))
                     : 1.0f;
    const bool over = now_ >= showing_.countdownEnd;
    o.earned = o.kind == AdOverlay::Kind::Rewarded && over;
    // A rewarded video may be skipped at any time; a full-screen advert only after its wait.
    o.closable = o.kind == AdOverlay::Kind::Rewarded || over;
    return o;
}

bool WebAdService::TapOverlay(Vec2 canvas) {
    if (!Overlay().closable || !kCloseRect.Contains(canvas)) return false;
    showing_.closedAt = now_;
    return true;
}

void WebAdService::Begin(AdOverlay::Kind kind, double seconds) {
    showing_ = Showing{};
    showing_.kind = kind;
    showing_.shownAt = now_;
    showing_.countdownEnd = now_ + seconds;
}

void WebAdService::Initialize(const std::string&) {}

void WebAdService::LoadRewarded(const std::string&) {
    if (rewardedLoad_) return;  // a load under way answers this request too
    rewardedLoad_ = Load{now_ + timing_.loadSeconds, !noFill_};
}

bool WebAdService::ShowRewarded() {
    if (!rewardedLoaded_ || showing_.kind != AdOverlay::Kind::None) return false;
    rewardedLoaded_ = false;
    Begin(AdOverlay::Kind::Rewarded, timing_.rewardSeconds);
    return true;
}

void WebAdService::CreateInterstitial(const std::string&) {
    ++interstitialGeneration_;
    interstitialCreated_ = true;
    interstitialLoaded_ = false;
}

void WebAdService::LoadInterstitial() {
    interstitialLoads_.push_back(
        Load{now_ + timing_.loadSeconds, !noFill_, interstitialCreated_, interstitialGeneration_});
}

bool WebAdService::ShowInterstitial() {
    if (!interstitialLoaded_ || showing_.kind != AdOverlay::Kind::None) return false;
    interstitialLoaded_ = false;
    Begin(AdOverlay::Kind::Interstitial, timing_.interstitialSeconds);
    return true;
}

void WebAdService::Tick(double now) {
    now_ = now;
    // Events are gathered first: a handler may load or show again at once.
    std::vector<std::function<void()>> due;
    if (rewardedLoad_ && now >= rewardedLoad_->doneAt) {
        if (rewardedLoad_->fills) {
            rewardedLoaded_ = true;
            due.emplace_back([this] { Emit(&AdEvents::onRewardedLoaded); });
        } else {
            due.emplace_back(
                [this] { Emit(&AdEvents::onRewardedFailedToLoad, std::string("no fill")); });
        }
        rewardedLoad_.reset();
    }
    for (auto it = interstitialLoads_.begin(); it != interstitialLoads_.end();) {
        if (now < it->doneAt) {
            ++it;
            continue;
        }
        if (!it->created) {
            due.emplace_back([this] {
                Emit(&AdEvents::onInterstitialFailedToLoad, std::string("no advert created"));
            });
        } else if (!it->fills) {
            due.emplace_back(
                [this] { Emit(&AdEvents::onInterstitialFailedToLoad, std::string("no fill")); });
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
        }
    }
    for (auto& event : due) event();
}

}  // namespace qv
