#pragma once

#include <optional>
#include <string>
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

// Adverts without an SDK, for the backends that have none: loads that take a moment and then
// fill or not, and a shown advert with its countdown and close control. It keeps no clock and
// no thread: the caller passes the time to every call, steps it with Advance and reports the
// events it returns. Not thread-safe; a backend with threads locks around it.
//
// A rewarded video counts down, can be closed at any time, and earns its reward only if the
// countdown ran out first; it then says so and stays up until the player closes it, as a real
// video's end card does. A full-screen advert can be closed once its shorter countdown is over
// and earns nothing.
class AdSimulation {
  public:
    struct Timing {
        double loadSeconds = 1.0;
        double rewardSeconds = 5.0;        // a rewarded video's countdown
        double interstitialSeconds = 3.0;  // before a full-screen advert can be closed
    };

    // The close control, in canvas pixels: a large target in the top-right corner.
    static constexpr Rect kCloseRect{876.0f, 72.0f, 160.0f, 160.0f};

    enum class Event {
        RewardedLoaded,
        RewardedNoFill,
        RewardedOpened,
        RewardEarned,
        RewardedClosed,
        InterstitialLoaded,
        InterstitialNotCreated,
        InterstitialNoFill,
        InterstitialClosed,
    };

    // Every load from now on fails with no fill.
    void SetNoFill(bool noFill) { noFill_ = noFill; }
    void SetTiming(Timing timing) { timing_ = timing; }

    AdOverlay Overlay(double now) const;
    // A tap at `canvas`: closes the advert when it lands on a working close control. The
    // moment of the tap decides the reward, not the next Advance. True when it closed.
    bool Tap(Vec2 canvas, double now);

    void LoadRewarded(double now);
    bool IsRewardedLoaded() const { return rewardedLoaded_; }
    bool ShowRewarded(double now);
    void CreateInterstitial();
    void LoadInterstitial(double now);
    bool IsInterstitialLoaded() const { return interstitialLoaded_; }
    bool ShowInterstitial(double now);

    // Appends to `due`, in order, the events that are due at `now`. Returns the earliest
    // moment something is still waited for, if any.
    std::optional<double> Advance(double now, std::vector<Event>& due);

    // Calls `emit` with the AdEvents handler for `event` and its arguments, as
    // AdService::Emit takes them.
    template <typename EmitFn>
    static void Report(Event event, EmitFn&& emit) {
        switch (event) {
            case Event::RewardedLoaded:
                emit(&AdEvents::onRewardedLoaded);
                break;
            case Event::RewardedNoFill:
                emit(&AdEvents::onRewardedFailedToLoad, std::string("no fill"));
                break;
            case Event::RewardedOpened:
                emit(&AdEvents::onRewardedOpened);
                break;
            case Event::RewardEarned:
                emit(&AdEvents::onRewardEarned, std::string("Reward"), 1.0);
                break;
            case Event::RewardedClosed:
                emit(&AdEvents::onRewardedClosed);
                break;
            case Event::InterstitialLoaded:
                emit(&AdEvents::onInterstitialLoaded);
                break;
            case Event::InterstitialNotCreated:
                emit(&AdEvents::onInterstitialFailedToLoad, std::string("no advert created"));
                break;
            case Event::InterstitialNoFill:
                emit(&AdEvents::onInterstitialFailedToLoad, std::string("no fill"));
                break;
            case Event::InterstitialClosed:
                emit(&AdEvents::onInterstitialClosed);
                break;
        }
    }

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

    void Begin(AdOverlay::Kind kind, double now, double seconds);
    bool Showable() const { return showing_.kind == AdOverlay::Kind::None; }

    Timing timing_;
    bool noFill_ = false;
    std::optional<Load> rewardedLoad_;
    bool rewardedLoaded_ = false;
    std::vector<Load> interstitialLoads_;  // a replaced object's load still reports
    bool interstitialCreated_ = false;
    bool interstitialLoaded_ = false;
    unsigned interstitialGeneration_ = 0;
    Showing showing_;
};

}  // namespace qv
