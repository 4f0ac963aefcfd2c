#pragma once

#include <string>

#include "platform/AdService.h"
#include "platform/AdSimulation.h"
#include "platform/Math.h"

namespace qv {

// The browser's advertising service: the desktop's simulator without its thread (a page
// has one), stepped by Tick once a frame. Loads take a second; a shown advert is an overlay
// the backend paints over the game and whose close control it feeds with touches; a rewarded
// video earns only when its countdown ran out before it was closed.
class WebAdService final : public AdService {
  public:
    using Timing = AdSimulation::Timing;
    static constexpr Rect kCloseRect = AdSimulation::kCloseRect;

    void SetNoFill(bool noFill) { simulation_.SetNoFill(noFill); }
    void SetTiming(Timing timing) { simulation_.SetTiming(timing); }
    // Delivers the events that are due at `now` (seconds).
    void Tick(double now);

    AdOverlay Overlay() const { return simulation_.Overlay(now_); }
    bool TapOverlay(Vec2 canvas) { return simulation_.Tap(canvas, now_); }

    void Initialize(const std::string& appId) override;
    void LoadRewarded(const std::string& adUnitId) override;
    bool IsRewardedLoaded() const override { return simulation_.IsRewardedLoaded(); }
    bool ShowRewarded() override { return simulation_.ShowRewarded(now_); }
    void CreateInterstitial(const std::string& adUnitId) override;
    void LoadInterstitial() override { simulation_.LoadInterstitial(now_); }
    bool IsInterstitialLoaded() const override { return simulation_.IsInterstitialLoaded(); }
    bool ShowInterstitial() override { return simulation_.ShowInterstitial(now_); }

  private:
    double now_ = 0.0;  // of the last Tick
    AdSimulation simulation_;
};

}  // namespace qv
