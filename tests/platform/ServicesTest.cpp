#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/headless/FakeAdService.h"
#include "platform/headless/FakeRestClient.h"
#include "platform/headless/FakeShareSheet.h"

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
        // The flag is sticky: Take() empties the events but leaves it set, so one check at the end
        // of a test covers every event logged before it.
        if (std::this_thread::get_id() == gameThread_) onGameThread_ = true;
    }
    // Swapping the list out under the lock means each call returns just the events since the
    // previous one, so a test can check step by step without earlier events showing up again.
    Strings Take() {
        std::lock_guard lock(mutex_);
        Strings out;
        out.swap(events_);
        return out;
    }
    bool SawGameThread() {
        std::lock_guard lock(mutex_);
        return onGameThread_;
    }

    // Handlers for every event, recording them here.
    AdEvents Events() {
        // The handlers hold a bare pointer to this log, so no event may arrive after the log is
        // destroyed. Tests with asynchronous delivery therefore let the service go idle before
        // they end.
        AdEvents e;
        e.onRewardedLoaded = [this] { Add("rewarded loaded"); };
        e.onRewardedFailedToLoad = [this](const std::string&) { Add("rewarded failed"); };
        e.onRewardedOpened = [this] { Add("opened"); };
        e.onRewardedClosed = [this] { Add("closed"); };
        e.onRewardEarned = [this](const std::string& type, double amount) {
            // The amount is cut to a whole number to keep the expected strings simple: a reward of
            // 5.0 coins is logged as "earned coins 5".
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
    // Taken when the log is constructed, so the log has to be created on the test's own thread for
    // SawGameThread() to mean anything.
    std::thread::id gameThread_ = std::this_thread::get_id();
    bool onGameThread_ = false;
};

// --- FakeAdService ---
// Suites whose names hold "AdService" also run under ThreadSanitizer (the tsan preset's
// name filter): their events cross threads.

TEST(FakeAdServiceTest, EachOutcomeReportsItsEventsInOrderOffTheGameThread) {
    struct Case {
        Outcome outcome;
        Strings afterLoad;
        // Serves as the expected answer twice: whether a video is loaded after the load, and
        // whether the show is accepted.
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
        // Has to come before the load, because NoFill already takes effect there: that case logs
        // "rewarded failed" and has nothing to show.
        ads.SetNextShowOutcome(c.outcome);

        ads.LoadRewarded("unit");
        // No wait is needed here. Delivery is synchronous unless a test asks otherwise, so the
        // load returns after its event has been handled on the other thread.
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
    EXPECT_FALSE(ads.ShowRewarded());
    ads.LoadRewarded("unit");
    EXPECT_TRUE(ads.ShowRewarded());
    EXPECT_FALSE(ads.ShowRewarded());  // the same video twice
    // The two refused shows add no events. "Reward 1" is what the service pays when SetReward()
    // has not been called.
    EXPECT_EQ(log.Take(), (Strings{"rewarded loaded", "opened", "earned Reward 1", "closed"}));

    // A video loaded before the service ran dry is not shown either.
    ads.LoadRewarded("unit");
    // The outcome is consulted again at show time, so changing it after a successful load makes
    // the show fail, and the log holds the load event alone.
    ads.SetNextShowOutcome(Outcome::NoFill);
    EXPECT_FALSE(ads.ShowRewarded());
    EXPECT_EQ(log.Take(), (Strings{"rewarded loaded"}));
}

TEST(FakeAdServiceTest, AHandlerMayLoadTheNextVideo) {
    FakeAdService ads;
    EventLog log;
    AdEvents events = log.Events();
    events.onRewardedClosed = [&] {
        log.Add("closed");
        ads.LoadRewarded("unit");  // what the game does when a video closes
    };
    ads.SetEvents(events);
    ads.LoadRewarded("unit");
    ASSERT_TRUE(ads.ShowRewarded());
    // Synchronous delivery waits for the events the handlers caused, too.
    EXPECT_EQ(log.Take(), (Strings{"rewarded loaded", "opened", "earned Reward 1", "closed",
                                   "rewarded loaded"}));
    // The show used up the first video, so the one that is loaded now can only come from the load
    // made inside the closed handler.
    EXPECT_TRUE(ads.IsRewardedLoaded());
}

TEST(FakeAdServiceTest, UnsubscribingFromInsideAHandlerStopsLaterEvents) {
    FakeAdService ads;
    EventLog log;
    AdEvents events = log.Events();
    // The capture is big enough to live on the heap, so a handler freed under its own feet
    // would be caught reading it afterwards.
    events.onRewardedOpened = [&, name = std::string("opened, then unsubscribed")] {
        // Replaces the whole handler set while one of its handlers is still running. The later
        // "earned" and "closed" events of this show then have nowhere to go.
        ads.SetEvents({});
        // Reads the captured string after the unsubscribe, which works only if the service keeps
        // the running handler alive until it returns.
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
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    AdEvents events = log.Events();
    // If the show delivered its events before returning, set_value() below could not be reached.
    // The wait would then time out after ten seconds and log the other text, so the test fails
    // with a readable difference instead of hanging.
    events.onRewardedOpened = [&] {
        // Blocks the service's thread until the caller has got control back.
        const bool waited =
            released.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
        log.Add(waited ? "opened after show returned" : "opened before show returned");
    };
    ads.SetEvents(events);

    ads.LoadRewarded("unit");
    // The load returns before its event is delivered, so the loaded state can be relied on only
    // after this wait.
    ads.WaitIdle();
    ASSERT_TRUE(ads.IsRewardedLoaded());
    ASSERT_TRUE(ads.ShowRewarded());
    release.set_value();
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
        // A refusal is logged as an extra entry, so it would break the exact comparison below
        // instead of passing unnoticed.
        if (!ads.ShowInterstitial()) log.Add("show refused");
    };
    ads.SetEvents(events);

    ads.LoadInterstitial();  // nothing created yet
    EXPECT_EQ(log.Take(), (Strings{"interstitial failed"}));

    ads.CreateInterstitial("full");
    EXPECT_FALSE(ads.IsInterstitialLoaded());
    ads.LoadInterstitial();
    // The load waits for the show started inside its handler as well, which is why the closed
    // event is already in the log.
    EXPECT_EQ(log.Take(), (Strings{"interstitial loaded", "interstitial closed"}));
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
    // Used only to hold up the service's thread, and it logs nothing. That is why "rewarded
    // loaded" is absent from the expected events below.
    events.onRewardedLoaded = [&] { (void)released.wait_for(std::chrono::seconds(10)); };
    ads.SetEvents(events);

    ads.LoadRewarded("unit");  // holds the service's thread until released
    ads.CreateInterstitial("first");
    ads.LoadInterstitial();
    ads.CreateInterstitial("second");  // replaces the first before its load completes
    release.set_value();
    ads.WaitIdle();
    // The single event belongs to the first interstitial's load. It must not mark the second as
    // loaded, which needs a load of its own.
    EXPECT_EQ(log.Take(), (Strings{"interstitial loaded"}));
    EXPECT_FALSE(ads.IsInterstitialLoaded());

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
    // Calls are recorded with their arguments in the order made, and this works without any
    // handlers being set.
    EXPECT_EQ(ads.Calls(),
              (Strings{"Initialize(app-1)", "LoadRewarded(unit-r)", "ShowRewarded",
                       "CreateInterstitial(unit-i)", "LoadInterstitial", "ShowInterstitial"}));
}

// --- FakeRestClient ---

struct Answers {
    std::vector<RestResponse> got;
    // The callback points back at this object, so it must outlive every Poll() that can still
    // complete a request made with it. Answers are appended in order of completion.
    RestClient::Callback Keep() {
        return [this](const RestResponse& r) { got.push_back(r); };
    }
};

TEST(FakeRestClientTest, PutThenGetCompletesOnlyAtPoll) {
    FakeRestClient rest;
    rest.SetBaseAddress("https://db.example/");
    Answers a;
    rest.Get("Users/ann-Data-1.json", a.Keep());
    rest.Put("Users/ann-Data-1.json", R"({"userName":"ann"})", a.Keep());
    rest.Get("Users/ann-Data-1.json", a.Keep());
    EXPECT_TRUE(a.got.empty());
    EXPECT_EQ(rest.Pending(), 3u);
    EXPECT_EQ(rest.Dump(), "{}");  // nothing reaches the server before Poll

    rest.Poll();
    ASSERT_EQ(a.got.size(), 3u);
    // Completed in order: the first GET ran before the PUT.
    EXPECT_TRUE(a.got[0].ok);
    EXPECT_EQ(a.got[0].status, 200);
    // A path that holds nothing is a successful answer with the JSON text null, not a 404.
    EXPECT_EQ(a.got[0].body, "null");
    EXPECT_TRUE(a.got[1].ok);
    EXPECT_EQ(a.got[2].body, R"({"userName":"ann"})");
    EXPECT_EQ(rest.Pending(), 0u);

    // PUT replaces.
    rest.Put("Users/ann-Data-1.json", "null");
    rest.Put("Users/ann-Data-1.json", R"({"userName":"bo"})");
    rest.Poll();
    EXPECT_EQ(rest.Stored("Users/ann-Data-1.json"), R"({"userName":"bo"})");

    // Three requests from the first round and two from the second. Those made without a callback
    // are recorded too.
    ASSERT_EQ(rest.requests.size(), 5u);
    EXPECT_EQ(rest.requests[1].method, "PUT");
    EXPECT_EQ(rest.requests[1].url, "https://db.example/Users/ann-Data-1.json");
    EXPECT_EQ(rest.requests[1].body, R"({"userName":"ann"})");
    EXPECT_EQ(rest.requests[0].method, "GET");
}

TEST(FakeRestClientTest, OfflineRequestsFailAndChangeNothing) {
    FakeRestClient rest;
    ASSERT_TRUE(rest.Seed("Leaderboard/1.json", R"({"userScore":"10"})"));
    Answers a;
    // Reachability is sampled when a request is made, not when Poll() completes it.
    rest.reachable = false;
    rest.Put("Leaderboard/1.json", R"({"userScore":"500"})", a.Keep());
    rest.Get("Leaderboard/1.json", a.Keep());
    rest.reachable = true;  // too late: they were made while offline
    rest.Poll();
    ASSERT_EQ(a.got.size(), 2u);
    for (const RestResponse& r : a.got) {
        EXPECT_FALSE(r.ok);
        // Status 0 means no server answered, which tells an offline failure apart from a refusal
        // with an HTTP status.
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.body, "");
    }
    EXPECT_EQ(rest.Stored("Leaderboard/1.json"), R"({"userScore":"10"})");
    EXPECT_EQ(rest.requests.size(), 2u);  // failed requests are recorded too
}

TEST(FakeRestClientTest, ServerRefusalsAreFailuresWithTheirStatus) {
    struct Case {
        const char* path;
        const char* body;
        int serverError;
        // The status expected for the PUT. The GET that follows is only required to complete.
        int status;
    };
    const Case cases[] = {
        {"Users/a-Data-1.json", "{not json", 0, 400},
        {"Users/a-Data-1.json", "", 0, 400},
        {"Users/a-Data-1", R"({"a":1})", 0, 404},
        {"Users/a-Data-1.json", R"({"a":1})", 503, 503},
    };
    for (const Case& c : cases) {
        FakeRestClient rest;
        // Zero forces no error, so the first three cases are refused for their body or path. With
        // 503 even a valid path and body are turned away.
        rest.serverError = c.serverError;
        Answers a;
        rest.Put(c.path, c.body, a.Keep());
        rest.Get(c.path, a.Keep());
        rest.Poll();
        ASSERT_EQ(a.got.size(), 2u);
        EXPECT_FALSE(a.got[0].ok) << c.path << " " << c.body;
        EXPECT_EQ(a.got[0].status, c.status) << c.path << " " << c.body;
        EXPECT_EQ(rest.Dump(), "{}") << c.path << " " << c.body;
    }
}

TEST(FakeRestClientTest, RequestsMadeByACallbackWaitForTheNextPoll) {
    FakeRestClient rest;
    Answers a;
    rest.Get("Users/x-Data-1.json", [&](const RestResponse& r) {
        a.got.push_back(r);
        rest.Put("Users/x-Data-1.json", R"({"userName":"x"})", a.Keep());
    });
    rest.Poll();
    EXPECT_EQ(a.got.size(), 1u);
    // The PUT queued during the poll is still waiting. Running it in the same pass would let a
    // callback that keeps making requests hold Poll() forever.
    EXPECT_EQ(rest.Pending(), 1u);
    rest.Poll();
    EXPECT_EQ(a.got.size(), 2u);
    EXPECT_TRUE(a.got[1].ok);
    rest.Poll();  // nothing left: no further callback
    EXPECT_EQ(a.got.size(), 2u);
}

// Encoding works byte by byte, so a two-byte UTF-8 letter becomes two escapes, and a slash becomes
// %2F so that it cannot start another path level. A segment of just one or two dots has a special
// meaning in URLs and is escaped, while three dots are ordinary text.
TEST(RestClientTest, PathSegmentsArePercentEncoded) {
    struct Case {
        const char* text;
        const char* encoded;
    };
    const Case cases[] = {
        {"ann", "ann"},
        {"Az09-._~", "Az09-._~"},
        {"a b/c?d#e", "a%20b%2Fc%3Fd%23e"},
        {"100%", "100%25"},
        {"\xC3\x9Cml\xC3\xA4ut", "%C3%9Cml%C3%A4ut"},
        {"..", "%2E%2E"},
        {".", "%2E"},
        {"...", "..."},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RestClient::EncodePathSegment(c.text), c.encoded) << c.text;
}

// --- FakeShareSheet ---

TEST(FakeShareSheetTest, SharesOnlyFilesThatExist) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() /
        ("qv-share-test-" + std::to_string(static_cast<long long>(::getpid())) + ".png");
    // The temporary stream is closed at the end of this statement, so the file is complete on disk
    // before it is shared.
    std::ofstream(file) << "png";

    FakeShareSheet sheet;
    EXPECT_TRUE(sheet.Share(file.string(), "Quorvane", "Quorvane https://store/link"));
    EXPECT_FALSE(sheet.Share("/nonexistent/dir/shot.png", "Quorvane", "text"));
    sheet.available = false;
    EXPECT_FALSE(sheet.Share(file.string(), "Quorvane", "text"));
    std::filesystem::remove(file);

    // Refused calls are recorded as well. The file is already gone by now, so fileExisted must
    // have been noted at the time of the call.
    ASSERT_EQ(sheet.calls.size(), 3u);
    EXPECT_EQ(sheet.calls[0].filePath, file.string());
    EXPECT_EQ(sheet.calls[0].subject, "Quorvane");
    EXPECT_EQ(sheet.calls[0].text, "Quorvane https://store/link");
    EXPECT_TRUE(sheet.calls[0].fileExisted);
    EXPECT_FALSE(sheet.calls[1].fileExisted);
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

// The database is one tree: a PUT replaces what is below its path, a GET assembles it, null
// deletes, and each segment is one key whatever its escapes spell.
TEST(FakeRestClientTest, OneJsonTreeLikeTheServer) {
    FakeRestClient rest;
    Answers a;
    rest.Put("Users/ann-Data-1.json", R"({"userName":"ann","userLevel":1})");
    rest.Put("Users/bo-Data-1.json", R"({"userName":"bo"})");
    // Escapes are decoded after the path is split: %2F gives a slash inside the key "a/b
    // c-Data-1", not another level.
    rest.Put("Users/a%2Fb%20c-Data-1.json", R"("x")");
    rest.Put("Users/%2E%2E.json", "1");
    rest.Get("Users.json", a.Keep());
    // A path may reach inside a stored record, here to a single field. The .json suffix belongs to
    // the request and is not part of the key.
    rest.Get("Users/ann-Data-1/userName.json", a.Keep());
    rest.Get("Nobody.json", a.Keep());
    rest.Put("Users/a%2.json", "1", a.Keep());  // a broken escape
    rest.Put("Users//x.json", "1", a.Keep());   // an empty segment
    rest.Poll();
    ASSERT_EQ(a.got.size(), 5u);
    // The comparison is on text, so key order counts: children come back in the order they were
    // written, not sorted.
    EXPECT_EQ(a.got[0].body,
              R"({"ann-Data-1":{"userName":"ann","userLevel":1},"bo-Data-1":{"userName":"bo"},)"
              R"("a/b c-Data-1":"x","..":1})");
    EXPECT_EQ(a.got[1].body, R"("ann")");
    EXPECT_EQ(a.got[2].body, "null");
    EXPECT_EQ(a.got[3].status, 404);
    EXPECT_EQ(a.got[4].status, 404);

    // PUT replaces the whole subtree; null deletes and takes emptied branches with it.
    rest.Put("Users.json", R"({"cy-Data-1":{"userName":"cy"}})");
    // Removing the only field empties cy-Data-1, which in turn empties Users, so the whole tree
    // collapses to {}.
    rest.Put("Users/cy-Data-1/userName.json", "null");
    rest.Poll();
    EXPECT_EQ(rest.Dump(), "{}");
    EXPECT_TRUE(rest.Seed("Leaderboard/1.json", R"({"userScore":"5"})"));
    // A path without the suffix and a body that does not parse are both rejected, and the value
    // seeded before them stays as it was.
    EXPECT_FALSE(rest.Seed("Leaderboard/1", "{}"));
    EXPECT_FALSE(rest.Seed("Leaderboard/1.json", "{oops"));
    EXPECT_EQ(rest.Dump(), R"({"Leaderboard":{"1":{"userScore":"5"}}})");
    // The bare suffix addresses the root, so writing null there clears the whole database.
    rest.Put(".json", "null");
    rest.Poll();
    EXPECT_EQ(rest.Dump(), "{}");
}

}  // namespace
}  // namespace qv
