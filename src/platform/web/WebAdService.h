#pragma once

#include <string>

#include "platform/AdService.h"
#include "platform/AdSimulation.h"
#include "platform/Math.h"

namespace qv {

// The browser's advertising service: the desktop's simulator without its thread (a page
// has one), stepped by Tick once a frame. Loads take a second; a shown advert is an overlay
// the backend paints over the game and whose close control it feeds with touches; a rewarded
// video earns only when its countdown ran out before it was closed. While the page is hidden
// the advert's clock stands still: a countdown nobody watches pays nothing.
class WebAdService final : public AdService {
  public:
    using Timing = AdSimulation::Timing;
    static constexpr Rect kCloseRect = AdSimulation::kCloseRect;

    void SetNoFill(bool noFill) { simulation_.SetNoFill(noFill); }
    void SetTiming(Timing timing) { simulation_.SetTiming(timing); }
    // Delivers the events that are due at `now` (seconds of the page's clock).
    void Tick(double now);
    // The page was hidden or shown again at `now`; the time between does not count.
    void SetPaused(bool paused, double now);

    AdOverlay Overlay() const { return simulation_.Overlay(now_); }
    // An advert shown, or a load or countdown still under way at the last Tick.
    bool Busy() const { return waiting_ || Overlay().visible(); }
    bool TapOverlay(Vec2 canvas) { return simulation_.Tap(canvas, now_); }

    void Initialize(const std::string& appId) override;
    void LoadRewarded(const std::string& adUnitId) override;
    bool IsRewardedLoaded() const override { return simulation_.IsRewardedLoaded(); }
    bool ShowRewarded() override { return simulation_.ShowRewarded(now_); }
    void CreateInterstitial(const std::string& adUnitId) override;
    void LoadInterstitial() override {
        waiting_ = true;
        simulation_.LoadInterstitial(now_);
    }
    bool IsInterstitialLoaded() const override { return simulation_.IsInterstitialLoaded(); }
    bool ShowInterstitial() override { return simulation_.ShowInterstitial(now_); }

  private:
    double AdvertTime(double now) const;

    double now_ = 0.0;  // the advert clock at the last Tick
    bool waiting_ = false;
    double pausedSeconds_ = 0.0;
    double pausedAt_ = -1.0;  // the page's clock when it was hidden; < 0 while shown
    AdSimulation simulation_;
};

}  // namespace qv
