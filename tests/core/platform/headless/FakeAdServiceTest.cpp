/*
 * Drives the fake ad service through loads and shows and compares the events it sends with
 * expected lists. Handlers run on the service's thread. By default a call from the test returns
 * once its events are handled; with async delivery it returns earlier, and WaitIdle() has to come
 * before the results are read. EventLog gathers events under a lock because both threads use it.
 * The chosen outcome decides between a reward, a plain close and no ad at all, and a loaded ad is
 * good for one show.
 */
#include "platform/headless/FakeAdService.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qv {
namespace {

using Outcome = FakeAdService::Outcome;
using Strings = std::vector<std::string>;

// Collects event names from whatever thread they arrive on.
class EventLog {
  public:
    void Add(std::string e) {
        std::lock_guard lock(mutex_);
        events_.push_back(std::move(e));
        // Once set, the flag stays set, so one event on the wrong thread is enough to fail the
        // test.
        if (std::this_thread::get_id() == gameThread_) onGameThread_ = true;
    }
    Strings Take() {
        std::lock_guard lock(mutex_);
        Strings out;
        // Swapping empties the log, so each call returns only the events since the one before.
        out.swap(events_);
        return out;
    }
    bool SawGameThread() {
        std::lock_guard lock(mutex_);
        return onGameThread_;
    }

    // Handlers for every event, recording them here.
    AdEvents Events() {
        // The handlers capture this, so the log has to be alive whenever an event is delivered.
        AdEvents e;
        e.onRewardedLoaded = [this] { Add("rewarded loaded"); };
        e.onRewardedFailedToLoad = [this](const std::string&) { Add("rewarded failed"); };
        e.onRewardedOpened = [this] { Add("opened"); };
        e.onRewardedClosed = [this] { Add("closed"); };
        // The amount is cast to a whole number because std::to_string would write 5.0 as
        // "5.000000".
        e.onRewardEarned = [this](const std::string& type, double amount) {
            Add("earned " + type + " " + std::to_string(static_cast<int>(amount)));
        };
        e.onInterstitialLoaded = [this] { Add("interstitial loaded"); };
        e.onInterstitialFailedToLoad = [this](const std::string&) { Add("interstitial failed"); };
        e.onInterstitialClosed = [this] { Add("interstitial closed"); };
        return e;
    }

  private:
    std::mutex mutex_;
    Strings events_;
    // Taken when the log is constructed, so the log has to be created on the test's own thread.
    std::thread::id gameThread_ = std::this_thread::get_id();
    bool onGameThread_ = false;
};

// The events cross threads: these tests carry the "threads" label (tests/core/CMakeLists.txt).

TEST(FakeAdServiceTest, EachOutcomeReportsItsEventsInOrderOffTheGameThread) {
    struct Case {
        Outcome outcome;
        Strings afterLoad;
        bool shown;
        Strings afterShow;
    };
    const Case cases[] = {
        {Outcome::Reward, {"rewarded loaded"}, true, {"opened", "earned coins 5", "closed"}},
        {Outcome::Close, {"rewarded loaded"}, true, {"opened", "closed"}},
        {Outcome::NoFill, {"rewarded failed"}, false, {}},
    };
    for (const Case& c : cases) {
        FakeAdService ads;
        EventLog log;
        ads.SetEvents(log.Events());
        ads.SetReward("coins", 5);
        // Set before loading, because NoFill already makes the load fail; Reward and Close differ
        // only once the video is shown.
        ads.SetNextShowOutcome(c.outcome);

        ads.LoadRewarded("unit");
        EXPECT_EQ(log.Take(), c.afterLoad);
        EXPECT_EQ(ads.IsRewardedLoaded(), c.shown);
        EXPECT_EQ(ads.ShowRewarded(), c.shown);
        EXPECT_EQ(log.Take(), c.afterShow);
        EXPECT_FALSE(ads.IsRewardedLoaded());  // a shown video is used up
        EXPECT_FALSE(log.SawGameThread());
    }
}

TEST(FakeAdServiceTest, ShowNeedsALoadedVideo) {
    FakeAdService ads;
    EventLog log;
    ads.SetEvents(log.Events());
    // A refused show sends no event: the list checked below starts with the load. It also shows
    // the reward used without SetReward: "Reward", 1.
    EXPECT_FALSE(ads.ShowRewarded());
    ads.LoadRewarded("unit");
    EXPECT_TRUE(ads.ShowRewarded());
    EXPECT_FALSE(ads.ShowRewarded());  // the same video twice
    EXPECT_EQ(log.Take(), (Strings{"rewarded loaded", "opened", "earned Reward 1", "closed"}));

    // A video loaded before the service ran dry is not shown either.
    ads.LoadRewarded("unit");
    ads.SetNextShowOutcome(Outcome::NoFill);
    // The refusal is silent too, so the log holds only the load.
    EXPECT_FALSE(ads.ShowRewarded());
    EXPECT_EQ(log.Take(), (Strings{"rewarded loaded"}));
}

TEST(FakeAdServiceTest, AHandlerMayLoadTheNextVideo) {
    FakeAdService ads;
    EventLog log;
    AdEvents events = log.Events();
    events.onRewardedClosed = [&] {
        log.Add("closed");
        // This runs on the thread that delivers events, so it cannot wait here for its own event.
        // The outer ShowRewarded does that, and the log is complete when it returns.
        ads.LoadRewarded("unit");  // what the game does when a video closes
    };
    ads.SetEvents(events);
    ads.LoadRewarded("unit");
    ASSERT_TRUE(ads.ShowRewarded());
    // Synchronous delivery waits for the events the handlers caused, too.
    EXPECT_EQ(log.Take(), (Strings{"rewarded loaded", "opened", "earned Reward 1", "closed",
                                   "rewarded loaded"}));
    EXPECT_TRUE(ads.IsRewardedLoaded());
}

TEST(FakeAdServiceTest, UnsubscribingFromInsideAHandlerStopsLaterEvents) {
    FakeAdService ads;
    EventLog log;
    AdEvents events = log.Events();
    // The capture is big enough to live on the heap, so a handler freed under its own feet
    // would be caught reading it afterwards.
    events.onRewardedOpened = [&, name = std::string("opened, then unsubscribed")] {
        // Replaces the handler that is running now. The next line still reads its captured name,
        // so the service has to keep the running handler alive until it returns. The reward and
        // close events that would follow are dropped.
        ads.SetEvents({});
        log.Add(name);
    };
    ads.SetEvents(events);
    ads.LoadRewarded("unit");
    ASSERT_TRUE(ads.ShowRewarded());
    EXPECT_EQ(log.Take(), (Strings{"rewarded loaded", "opened, then unsubscribed"}));
}

TEST(FakeAdServiceTest, AsyncDeliveryArrivesLaterOnAnotherThread) {
    FakeAdService ads;
    ads.SetAsyncDelivery(true);
    EventLog log;
    // Released only after ShowRewarded has returned. If that call waited for its events, the
    // handler would sit out its ten seconds and log the other text, so the test fails instead of
    // hanging.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    AdEvents events = log.Events();
    events.onRewardedOpened = [&] {
        // Blocks the service's thread until the caller has got control back.
        const bool waited =
            released.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
        log.Add(waited ? "opened after show returned" : "opened before show returned");
    };
    ads.SetEvents(events);

    ads.LoadRewarded("unit");
    ads.WaitIdle();
    ASSERT_TRUE(ads.IsRewardedLoaded());
    ASSERT_TRUE(ads.ShowRewarded());
    release.set_value();
    // Completes the list and also makes sure no handler is still running when log and released,
    // which are destroyed before ads, go away.
    ads.WaitIdle();
    EXPECT_EQ(log.Take(), (Strings{"rewarded loaded", "opened after show returned",
                                   "earned Reward 1", "closed"}));
    EXPECT_FALSE(log.SawGameThread());
}

TEST(FakeAdServiceTest, InterstitialLoadsAndShowsFromItsLoadedEvent) {
    FakeAdService ads;
    EventLog log;
    AdEvents events = log.Events();
    events.onInterstitialLoaded = [&] {
        log.Add("interstitial loaded");
        // Showing from inside the event works only if the ad is marked as loaded before the event
        // goes out.
        if (!ads.ShowInterstitial()) log.Add("show refused");
    };
    ads.SetEvents(events);

    // Loading without a created interstitial reports a failure through the event.
    ads.LoadInterstitial();  // nothing created yet
    EXPECT_EQ(log.Take(), (Strings{"interstitial failed"}));

    ads.CreateInterstitial("full");
    EXPECT_FALSE(ads.IsInterstitialLoaded());
    ads.LoadInterstitial();
    EXPECT_EQ(log.Take(), (Strings{"interstitial loaded", "interstitial closed"}));
    // The show made inside the handler used the ad, so another one needs a new load.
    EXPECT_FALSE(ads.ShowInterstitial());  // used up

    ads.SetNextShowOutcome(Outcome::NoFill);
    ads.CreateInterstitial("full");
    ads.LoadInterstitial();
    EXPECT_EQ(log.Take(), (Strings{"interstitial failed"}));
    EXPECT_FALSE(ads.IsInterstitialLoaded());
}

TEST(FakeAdServiceTest, AReplacedInterstitialStillReportsButLoadsNothing) {
    FakeAdService ads;
    ads.SetAsyncDelivery(true);
    EventLog log;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    AdEvents events = log.Events();
    // Takes the place of the logging handler, which is why "rewarded loaded" is missing from the
    // list below.
    events.onRewardedLoaded = [&] { (void)released.wait_for(std::chrono::seconds(10)); };
    ads.SetEvents(events);

    ads.LoadRewarded("unit");  // holds the service's thread until released
    ads.CreateInterstitial("first");
    // Queued behind the blocked event, so its completion comes after "second" has been created.
    ads.LoadInterstitial();
    ads.CreateInterstitial("second");  // replaces the first before its load completes
    release.set_value();
    ads.WaitIdle();
    EXPECT_EQ(log.Take(), (Strings{"interstitial loaded"}));
    // The late completion belongs to "first" and must not mark "second" as loaded.
    EXPECT_FALSE(ads.IsInterstitialLoaded());

    // The replacement is not harmed by it: its own load succeeds.
    ads.LoadInterstitial();
    ads.WaitIdle();
    EXPECT_TRUE(ads.IsInterstitialLoaded());
}

TEST(FakeAdServiceTest, RecordsEveryCall) {
    FakeAdService ads;
    ads.Initialize("app-1");
    ads.LoadRewarded("unit-r");
    ads.ShowRewarded();
    ads.CreateInterstitial("unit-i");
    ads.LoadInterstitial();
    ads.ShowInterstitial();
    // Calls are listed in the order made, with their arguments. No handlers were set here, so the
    // service also has to cope with events nobody listens to.
    EXPECT_EQ(ads.Calls(),
              (Strings{"Initialize(app-1)", "LoadRewarded(unit-r)", "ShowRewarded",
                       "CreateInterstitial(unit-i)", "LoadInterstitial", "ShowInterstitial"}));
}

}  // namespace
}  // namespace qv
