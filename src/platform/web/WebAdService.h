#pragma once

#include <optional>
#include <vector>

#include "platform/AdService.h"
#include "platform/sdl/DesktopAdService.h"  // AdOverlay, the close control

namespace qv {

// The browser's advertising service: the desktop's simulator without its thread (a page
// has one), stepped by Tick once a frame. Loads take a second; a shown advert is an overlay
// the backend paints over the game and whose close control it feeds with touches; a rewarded
// video earns only when its countdown ran out before it was closed.
class WebAdService final : public AdService {
  public:
    using Timing = DesktopAdService::Timing;
    static constexpr Rect kCloseRect = DesktopAdService::kCloseRect;

    void SetNoFill(bool noFill) { noFill_ = noFill; }
    void SetTiming(Timing timing) { timing_ = timing; }
    // Delivers the events that are due at `now` (seconds).
    void Tick(double now);

    AdOverlay Overlay() const;
    bool TapOverlay(Vec2 canvas);

    void Initialize(const std::string& appId) override;
    void LoadRewarded(const std::string& adUnitId) override;
    bool IsRewardedLoaded() const override { return rewardedLoaded_; }
    bool ShowRewarded() override;
    void CreateInterstitial(const std::string& adUnitId) override;
    void LoadInterstitial() override;
    bool IsInterstitialLoaded() const override { return interstitialLoaded_; }
    bool ShowInterstitial() override;

  private:
    struct Load {
        double doneAt = 0.0;
        bool fills = true;
        bool created = true;
        unsigned generation = 0;
    };
    struct Showing {
        AdOverlay::Kind kind = AdOverlay::Kind::None;
        double shownAt = 0.0;
        double countdownEnd = 0.0;
        std::optional<double> closedAt;
        bool openedSent = false;
        bool rewardSent = false;
    };
    void Begin(AdOverlay::Kind kind, double seconds);

    Timing timing_;
    double now_ = 0.0;
    bool noFill_ = false;
    std::optional<Load> rewardedLoad_;
    bool rewardedLoaded_ = false;
    std::vector<Load> interstitialLoads_;
    bool interstitialCreated_ = false;
    bool interstitialLoaded_ = false;
    unsigned interstitialGeneration_ = 0;
    Showing showing_;
};

}  // namespace qv
