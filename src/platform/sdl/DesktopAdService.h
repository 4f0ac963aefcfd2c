#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "platform/AdService.h"
#include "platform/AdSimulation.h"
#include "platform/Math.h"

namespace qv {

// The desktop's advertising service: no SDK, but it behaves like one. Loads take a moment on
// the service's own thread and then report; a shown advert is a full-screen overlay that the
// backend paints over the game and whose close control it feeds with the player's touches.
// Every event arrives on the service's thread, never the caller's.
//
// The adverts themselves behave as AdSimulation says. The game underneath keeps running.
// Events still due when the service goes away are dropped.
//
// Time is the service's clock (steady time by default); tests set a clock of their own.
class DesktopAdService final : public AdService {
  public:
    using Timing = AdSimulation::Timing;
    // Seconds from any fixed start; must be safe to call from any thread.
    using Clock = std::function<double()>;

    static constexpr Rect kCloseRect = AdSimulation::kCloseRect;

    DesktopAdService();
    ~DesktopAdService() override;
    DesktopAdService(const DesktopAdService&) = delete;
    DesktopAdService& operator=(const DesktopAdService&) = delete;

    // Every load from now on fails with no fill (the --no-ads switch).
    void SetNoFill(bool noFill);
    void SetTiming(Timing timing);
    // An empty clock restores steady time. Meant for before the first load.
    void SetClock(Clock clock);

    AdOverlay Overlay() const;
    // A tap at `canvas` while an advert shows: closes it when it lands on a working close
    // control. True when it closed.
    bool TapOverlay(Vec2 canvas);

    void Initialize(const std::string& appId) override;
    void LoadRewarded(const std::string& adUnitId) override;
    bool IsRewardedLoaded() const override;
    bool ShowRewarded() override;
    void CreateInterstitial(const std::string& adUnitId) override;
    void LoadInterstitial() override;
    bool IsInterstitialLoaded() const override;
    bool ShowInterstitial() override;

  private:
    double Now() const;  // under the lock
    void Report(AdSimulation::Event event);
    void WorkerLoop();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    Clock clock_;
    AdSimulation simulation_;  // under the lock
    bool stop_ = false;
    std::thread worker_;  // last: starts after everything it uses exists
};

}  // namespace qv
