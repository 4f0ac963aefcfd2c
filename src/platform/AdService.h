#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <utility>

namespace qv {

// Handlers for the advertising service's events. Any of them may be called on another thread,
// at any moment: a handler must only do thread-safe work (write a PrefStore key, start a load)
// and must not wait for the game thread. An empty handler is skipped.
struct AdEvents {
    std::function<void()> onRewardedLoaded;
    std::function<void(const std::string& error)> onRewardedFailedToLoad;
    std::function<void()> onRewardedOpened;
    std::function<void()> onRewardedClosed;  // the video's screen went away, earned or not
    std::function<void(const std::string& type, double amount)> onRewardEarned;
    std::function<void()> onInterstitialLoaded;
    std::function<void(const std::string& error)> onInterstitialFailedToLoad;
    std::function<void()> onInterstitialClosed;
};

// A mobile advertising service: one shared rewarded-video channel and one full-screen
// (interstitial) advert at a time. Every operation may be called from any thread, including
// from inside a handler.
class AdService {
  public:
    virtual ~AdService() = default;

    // Replaces all handlers at once (pass {} to unsubscribe). When it returns, no earlier
    // handler is running on another thread or will be called again.
    void SetEvents(AdEvents events) {
        std::lock_guard lock(eventsMutex_);
        events_ = std::move(events);
    }

    virtual void Initialize(const std::string& appId) = 0;

    // Rewarded channel. Loading reports onRewardedLoaded or onRewardedFailedToLoad. Showing
    // needs a loaded video and uses it up; false when there is nothing to show.
    virtual void LoadRewarded(const std::string& adUnitId) = 0;
    virtual bool IsRewardedLoaded() const = 0;
    virtual bool ShowRewarded() = 0;

    // Full-screen advert. Creating one replaces the previous object; a load still under way
    // for the replaced object may still report onInterstitialLoaded, and ShowInterstitial
    // always addresses the current object.
    virtual void CreateInterstitial(const std::string& adUnitId) = 0;
    virtual void LoadInterstitial() = 0;
    virtual bool IsInterstitialLoaded() const = 0;
    virtual bool ShowInterstitial() = 0;

  protected:
    // Backends report events through Emit: the handler runs under a lock that SetEvents also
    // takes, which is what makes unsubscribing final. The lock is recursive so a handler may
    // start a load that reports at once. The handler is copied first, so one that calls
    // SetEvents does not destroy itself while it runs.
    template <typename Member, typename... Args>
    void Emit(Member AdEvents::*handler, Args&&... args) {
        std::lock_guard lock(eventsMutex_);
        const Member fn = events_.*handler;
        if (fn) fn(std::forward<Args>(args)...);
    }

  private:
    std::recursive_mutex eventsMutex_;
    AdEvents events_;
};

}  // namespace qv
