#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/AdService.h"
#include "platform/Math.h"

namespace qv {

// What the advert screen shows now, for the backend to paint over the game.
struct AdOverlay {
    enum class Kind { None, Rewarded, Interstitial };
    Kind kind = Kind::None;
    int secondsLeft = 0;    // of the countdown; 0 once it has run out
    float progress = 0.0f;  // of the countdown, 0 to 1
    bool earned = false;    // a rewarded video watched to the end
    bool closable = false;  // the close control shows and works
    bool visible() const { return kind != Kind::None; }
};

// The desktop's advertising service: no SDK, but it behaves like one. Loads take a moment on
// the service's own thread and then report; a shown advert is a full-screen overlay that the
// backend paints over the game and whose close control it feeds with the player's touches.
// Every event arrives on the service's thread, never the caller's.
//
// A rewarded video counts down, can be closed at any time, and earns its reward only if the
// countdown ran out first; it then says so and stays up until the player closes it, as a real
// video's end card does. A full-screen advert can be closed once its shorter countdown is over
// and earns nothing. The game underneath keeps running. Events still due when the service
// goes away are dropped.
//
// Time is the service's clock (steady time by default); tests set a clock of their own.
class DesktopAdService final : public AdService {
  public:
    struct Timing {
        double loadSeconds = 1.0;
        double rewardSeconds = 5.0;        // a rewarded video's countdown
        double interstitialSeconds = 3.0;  // before a full-screen advert can be closed
    };
    // Seconds from any fixed start; must be safe to call from any thread.
    using Clock = std::function<double()>;

    // The close control, in canvas pixels: a large target in the top-right corner.
    static constexpr Rect kCloseRect{876.0f, 72.0f, 160.0f, 160.0f};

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
    struct Load {
        double doneAt = 0.0;
        bool fills = true;        // decided when asked, as a real request would be
        bool created = true;      // a full-screen advert object existed to load for
        unsigned generation = 0;  // that object
    };
    struct Showing {
        AdOverlay::Kind kind = AdOverlay::Kind::None;
        double shownAt = 0.0;
        double countdownEnd = 0.0;
        std::optional<double> closedAt;  // hidden, its closing not yet reported
        bool openedSent = false;
        bool rewardSent = false;
    };

    // All under the lock.
    double Now() const;
    AdOverlay OverlayAt(double now) const;
    void Begin(AdOverlay::Kind kind, double seconds);
    bool Showable() const { return showing_.kind == AdOverlay::Kind::None; }
    void WorkerLoop();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    Clock clock_;
    Timing timing_;
    bool noFill_ = false;
    std::optional<Load> rewardedLoad_;
    bool rewardedLoaded_ = false;
    std::vector<Load> interstitialLoads_;  // a replaced object's load still reports
    bool interstitialCreated_ = false;
    bool interstitialLoaded_ = false;
    unsigned interstitialGeneration_ = 0;
    Showing showing_;
    bool stop_ = false;
    std::thread worker_;  // last: starts after everything it uses exists
};

}  // namespace qv
