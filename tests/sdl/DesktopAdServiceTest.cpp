/*
 * Checks the desktop's simulated adverts: how long loads take, when a video earns its reward, when
 * an advert may be closed, and how the overlay hides the game and keeps touches from it. The test
 * moves a TestClock, the service's own thread reads it and calls the handlers, and EventLog
 * collects those calls for the test to wait on. So the usual step is to set the time, wait in real
 * time for the event it brings, and then go on. Clock and log are declared before the service, so
 * that they outlive it.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "SdlTestSupport.h"
#include "platform/Component.h"
#include "platform/GameHost.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/PrefStore.h"
#include "platform/Scene.h"
#include "platform/sdl/DesktopAdService.h"

namespace qv {
namespace {

using namespace sdltest;
using namespace std::chrono_literals;
using Strings = std::vector<std::string>;
using Kind = AdOverlay::Kind;

// Seconds set by the test; the service reads it from its own thread.
struct TestClock {
    // Atomic because the test writes it while the service's thread reads it. Starting at 100 puts
    // the end of a one-second load at 101.
    std::atomic<double> now{100.0};
    // The returned function holds a pointer to this object, so the clock must not move or die
    // while a service uses it.
    DesktopAdService::Clock clock() {
        return [this] { return now.load(); };
    }
    // Just stores the time and wakes nobody; the effect is seen by waiting on the EventLog.
    void Set(double t) { now.store(t); }
};

// Event names in arrival order, noting whether any came on the test's own thread.
class EventLog {
  public:
    // The handlers point back to this log, so it must live until the service has been given
    // others. A failure carries its reason in the name: "no fill" is logged as "rewarded failed no
    // fill". The reward's name and amount are dropped.
    AdEvents Events() {
        AdEvents e;
        e.onRewardedLoaded = [this] { Add("rewarded loaded"); };
        e.onRewardedFailedToLoad = [this](const std::string& why) {
            Add("rewarded failed " + why);
        };
        e.onRewardedOpened = [this] { Add("opened"); };
        e.onRewardedClosed = [this] { Add("closed"); };
        e.onRewardEarned = [this](const std::string&, double) { Add("earned"); };
        e.onInterstitialLoaded = [this] { Add("interstitial loaded"); };
        e.onInterstitialFailedToLoad = [this](const std::string& why) {
            Add("interstitial failed " + why);
        };
        e.onInterstitialClosed = [this] { Add("interstitial closed"); };
        return e;
    }
    // Runs on whichever thread reports, so the list and the thread flag change under one lock.
    // Waiters recheck their count after the wake-up.
    void Add(std::string e) {
        std::lock_guard lock(mutex_);
        events_.push_back(std::move(e));
        if (std::this_thread::get_id() == testThread_) onTestThread_ = true;
        changed_.notify_all();
    }
    // Waits (in real time) until `n` events in all have arrived; all of them so far.
    Strings WaitFor(std::size_t n) {
        std::unique_lock lock(mutex_);
        // After five seconds the wait gives up and the shorter list is returned, so a missing
        // event fails the caller's comparison and does not hang the run. The list may also hold
        // more than n.
        changed_.wait_for(lock, 5s, [&] { return events_.size() >= n; });
        return events_;
    }
    // What arrived within a short real-time wait: for checking that nothing more comes.
    Strings Settle() {
        // Sleeps before taking the lock, since Add needs it to record anything that comes
        // meanwhile.
        std::this_thread::sleep_for(60ms);
        std::lock_guard lock(mutex_);
        return events_;
    }
    bool SawTestThread() {
        std::lock_guard lock(mutex_);
        return onTestThread_;
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    Strings events_;
    // Taken when the log is built, so the log has to be created on the test's own thread.
    std::thread::id testThread_ = std::this_thread::get_id();
    bool onTestThread_ = false;
};

const Vec2 kClose = DesktopAdService::kCloseRect.Centre();

// The order of the members matters: ads comes last, so it is destroyed first, while the clock and
// log it uses still exist. The destructor takes the handlers away even before that.
struct Service {
    TestClock time;
    EventLog log;
    DesktopAdService ads;
    Service() {
        ads.SetClock(time.clock());
        ads.SetEvents(log.Events());
    }
    ~Service() { ads.SetEvents({}); }
    // A rewarded video loaded and shown at t = 200.
    void ShowLoadedVideo() {
        // Asked for at 199, the video is ready at 200 and shown at once, so a clock of 200 + x
        // means x seconds into it. Waiting for "opened" leaves two events in the log for callers
        // to count from. A failed ASSERT here leaves this helper, not the test that called it.
        time.Set(199.0);
        ads.LoadRewarded("unit");
        time.Set(200.0);
        ASSERT_EQ(log.WaitFor(1), Strings({"rewarded loaded"}));
        ASSERT_TRUE(ads.ShowRewarded());
        ASSERT_EQ(log.WaitFor(2).back(), "opened");
    }
};

// The suite's name puts it in the ThreadSanitizer pass too (the tsan preset's filter).
TEST(DesktopAdServiceTest, ALoadTakesAboutASecondAndReportsOnTheServicesThread) {
    Service s;
    s.ads.LoadRewarded("unit");
    s.ads.LoadRewarded("unit");  // asked again while loading: still one answer
    // The load began at 100 and takes one second: at 100.9 nothing may have been reported, at
    // 101.0 it must be.
    s.time.Set(100.9);
    EXPECT_TRUE(s.log.Settle().empty());
    EXPECT_FALSE(s.ads.IsRewardedLoaded());
    EXPECT_FALSE(s.ads.ShowRewarded());

    s.time.Set(101.0);
    EXPECT_EQ(s.log.WaitFor(1), Strings({"rewarded loaded"}));
    // The second request would show up here as a second event.
    EXPECT_EQ(s.log.Settle().size(), 1u);
    EXPECT_TRUE(s.ads.IsRewardedLoaded());
    EXPECT_FALSE(s.log.SawTestThread());
    EXPECT_FALSE(s.ads.Overlay().visible());
}

TEST(DesktopAdServiceTest, OnlyAVideoWatchedToItsEndEarnsAndThenCloses) {
    struct Case {
        // The video lasts five seconds, so 4.9 and 5.0 stand on either side of its end.
        double closeAt;  // seconds after the video came up
        Strings events;
    } cases[] = {
        {0.2, {"rewarded loaded", "opened", "closed"}},
        {4.9, {"rewarded loaded", "opened", "closed"}},
        {5.0, {"rewarded loaded", "opened", "earned", "closed"}},
        {9.0, {"rewarded loaded", "opened", "earned", "closed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.closeAt);
        Service s;
        s.ShowLoadedVideo();
        EXPECT_FALSE(s.ads.IsRewardedLoaded());  // used up
        EXPECT_FALSE(s.ads.ShowRewarded());

        s.time.Set(201.5);
        AdOverlay o = s.ads.Overlay();
        EXPECT_EQ(o.kind, Kind::Rewarded);
        // 1.5 of the 5 seconds have passed; the remaining 3.5 are rounded up to 4.
        EXPECT_EQ(o.secondsLeft, 4);
        EXPECT_TRUE(o.closable);
        EXPECT_FALSE(o.earned);
        EXPECT_FALSE(s.ads.TapOverlay({540, 960}));  // not the close control

        // In the 0.2 case this sets the clock back from 201.5; the time is counted from 200, when
        // the video was shown.
        s.time.Set(200.0 + c.closeAt);
        const bool watched = c.closeAt >= 5.0;
        EXPECT_EQ(s.ads.Overlay().earned, watched);
        // The reward comes when the countdown ends, before the player closes.
        if (watched) {
            // Waiting before the tap also fixes the order, so "earned" is in the log ahead of
            // "closed".
            EXPECT_EQ(s.log.WaitFor(3).back(), "earned");
        }
        EXPECT_TRUE(s.ads.TapOverlay(kClose));
        EXPECT_FALSE(s.ads.Overlay().visible());
        EXPECT_EQ(s.log.WaitFor(c.events.size()), c.events);
        // Far past the five seconds: a video closed early must not earn afterwards.
        s.time.Set(230.0);
        EXPECT_EQ(s.log.Settle(), c.events);
        EXPECT_FALSE(s.log.SawTestThread());
    }
}

TEST(DesktopAdServiceTest, HandlersMayLoadAgainAndWriteTheStoreFromTheServicesThread) {
    Service s;
    PrefStore prefs;
    AdEvents e = s.log.Events();
    // The value is stored before the event is logged. Once WaitFor has seen the third event, the
    // test can rely on reading it.
    e.onRewardEarned = [&](const std::string&, double) {
        prefs.SetInt("OdulVer", 1);
        s.log.Add("earned");
    };
    e.onRewardedClosed = [&] {
        // Calls the service from inside its own handler, which would hang if the service called
        // handlers while holding a plain lock that LoadRewarded also takes.
        s.ads.LoadRewarded("unit");  // the next video, as the game does
        s.log.Add("closed");         // after: the test moves the clock once it sees this
    };
    s.ads.SetEvents(e);
    s.ShowLoadedVideo();
    s.time.Set(205.0);
    s.log.WaitFor(3);
    EXPECT_EQ(prefs.GetInt("OdulVer"), 1);
    EXPECT_TRUE(s.ads.TapOverlay(kClose));
    s.log.WaitFor(4);
    // The new load was asked for with the clock at 205, so it is due one second later.
    s.time.Set(206.0);
    EXPECT_EQ(s.log.WaitFor(5),
              Strings({"rewarded loaded", "opened", "earned", "closed", "rewarded loaded"}));
    EXPECT_TRUE(s.ads.ShowRewarded());
}

// The game's way: it polls and shows every frame while the service's thread reports, and
// each closed video starts the next load.
TEST(DesktopAdServiceTest, TheGameMayPollAndShowEveryFrameWhileTheServiceWorks) {
    Service s;
    AdEvents e = s.log.Events();
    e.onRewardedClosed = [&] {
        s.log.Add("closed");
        s.ads.LoadRewarded("unit");
    };
    s.ads.SetEvents(e);
    s.ads.LoadRewarded("unit");
    int shown = 0;
    // One round is a second of loading and five of video, so four showings need about 19 seconds
    // of test time, plus some for the threads to react. The limit of 300 ends the loop if videos
    // stop coming.
    for (double t = 100.0; shown < 4 && t < 300.0; t += 0.05) {
        s.time.Set(t);
        if (s.ads.IsRewardedLoaded() && s.ads.ShowRewarded()) ++shown;
        // Closing waits for the reward, so no round lacks its "earned".
        if (s.ads.Overlay().earned) s.ads.TapOverlay(kClose);
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_EQ(shown, 4);
    Strings cycle = {"rewarded loaded", "opened", "earned", "closed"};
    Strings expected;
    // The loop stops at the fourth showing: three whole rounds of four events, then "loaded" and
    // "opened", 14 in all.
    for (int i = 0; i < 3; ++i) expected.insert(expected.end(), cycle.begin(), cycle.end());
    expected.insert(expected.end(), {"rewarded loaded", "opened"});
    const Strings got = s.log.WaitFor(expected.size());
    // The list may be shorter than expected if the wait ran out, so the end of the range is capped
    // to what is there.
    EXPECT_EQ(Strings(got.begin(), got.begin() + std::min(got.size(), expected.size())), expected);
}

TEST(DesktopAdServiceTest, NoFillFailsEveryLoadAndShowsNothing) {
    TestClock time;  // outlive the backend, whose service reads them
    EventLog log;
    std::unique_ptr<SdlBackend> backend;
    {
        ::setenv("SDL_VIDEODRIVER", "dummy", 0);
        SdlBackend::Options options;
        options.softwareRenderer = true;
        options.vsync = false;
        // With this option a load ends in "no fill".
        options.noAds = true;
        std::string error;
        backend = SdlBackend::Create(options, error);
        ASSERT_TRUE(backend) << error;
    }
    DesktopAdService& ads = backend->ads;
    ads.SetClock(time.clock());
    ads.SetEvents(log.Events());
    ads.LoadRewarded("unit");
    // Without a created advert the load would fail with "no advert created" instead, as the next
    // test shows.
    ads.CreateInterstitial("unit");
    ads.LoadInterstitial();
    time.Set(101.0);
    EXPECT_EQ(log.WaitFor(2), Strings({"rewarded failed no fill", "interstitial failed no fill"}));
    EXPECT_FALSE(ads.IsRewardedLoaded());
    EXPECT_FALSE(ads.IsInterstitialLoaded());
    EXPECT_FALSE(ads.ShowRewarded());
    EXPECT_FALSE(ads.ShowInterstitial());
    EXPECT_FALSE(ads.Overlay().visible());
    EXPECT_FALSE(log.SawTestThread());
    ads.SetEvents({});
}

TEST(DesktopAdServiceTest, AFullScreenAdvertClosesOnlyAfterItsWaitAndEarnsNothing) {
    Service s;
    s.ads.LoadInterstitial();  // nothing created yet
    s.time.Set(101.0);
    EXPECT_EQ(s.log.WaitFor(1), Strings({"interstitial failed no advert created"}));

    // A replaced object's load still reports, but only the current one's load counts.
    s.ads.CreateInterstitial("unit");
    s.ads.LoadInterstitial();
    s.ads.CreateInterstitial("unit");
    // The first object's load, begun at 101, is due now. Its event arrives, but the second object
    // has loaded nothing, so the check below stays false.
    s.time.Set(102.0);
    s.log.WaitFor(2);
    EXPECT_FALSE(s.ads.IsInterstitialLoaded());
    s.ads.LoadInterstitial();
    s.time.Set(103.0);
    s.log.WaitFor(3);
    ASSERT_TRUE(s.ads.IsInterstitialLoaded());

    ASSERT_TRUE(s.ads.ShowInterstitial());
    EXPECT_FALSE(s.ads.ShowInterstitial());
    // Shown at 103 with a wait of three seconds: at 105.5 the remaining half second reads as 1 and
    // a tap is refused; at 106 the advert can be closed.
    s.time.Set(105.5);
    AdOverlay o = s.ads.Overlay();
    EXPECT_EQ(o.kind, Kind::Interstitial);
    EXPECT_EQ(o.secondsLeft, 1);
    EXPECT_FALSE(o.closable);
    EXPECT_FALSE(s.ads.TapOverlay(kClose));
    s.time.Set(106.0);
    EXPECT_TRUE(s.ads.Overlay().closable);
    EXPECT_FALSE(s.ads.Overlay().earned);
    EXPECT_TRUE(s.ads.TapOverlay(kClose));
    EXPECT_EQ(s.log.WaitFor(4),
              Strings({"interstitial failed no advert created", "interstitial loaded",
                       "interstitial loaded", "interstitial closed"}));
    EXPECT_EQ(s.log.Settle().size(), 4u);
}

// Counts the pointer events that reach the game.
class Touches : public Component {
    QV_COMPONENT(Touches)
  public:
    Strings events;
    unsigned PointerEvents() const override { return kPointerDown | kPointerUp | kPointerClick; }
    void OnPointerDown(const PointerEventData&) override { events.push_back("down"); }
    void OnPointerUp(const PointerEventData&) override { events.push_back("up"); }
    void OnPointerClick(const PointerEventData&) override { events.push_back("click"); }
};

void Touches::Register(ComponentRegistry&) {}

// Lit rows in a screen rectangle: the height of what is written there.
int LitHeight(const RgbImage& img, Rect r) {
    // Scans row by row; one lit pixel is enough for a row to count. The result runs from the first
    // lit row to the last, gaps included: rows 10 and 14 give 5. With no lit row it is 0.
    int top = -1, bottom = -1;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.h); ++y) {
        const int lit = CountPixels(img, {r.x, static_cast<float>(y), r.w, 1.0f},
                                    [](Color c) { return c.r + c.g + c.b > 450; });
        if (lit == 0) continue;
        if (top < 0) top = y;
        bottom = y;
    }
    return top < 0 ? 0 : bottom - top + 1;
}

TEST(DesktopAdServiceTest, TheOverlayCoversTheGameAndTakesItsTouchesUntilClosed) {
    TestClock time;
    EventLog log;
    std::unique_ptr<SdlBackend> backend = MakeBackend(540, 960);
    ASSERT_TRUE(backend);
    // Set when host.Start builds the scene below. The scene's object owns the component, so this
    // pointer is good only while that scene lives.
    Touches* touches = nullptr;
    GameHost::Options options;
    GameHost host(options, backend->services(), [&](GameHost& h) {
        h.engine().RegisterScene(0, "probe", [&](Scene& scene) {
            // A green field over the whole 1080 by 1920 canvas. Its colour is what greenPixels
            // looks for, so a count of 0 means that nothing of the game shows through.
            GameObject* o = scene.CreateObject("Field");
            o->rect.anchor = {0, 0};
            o->rect.pivot = {0, 0};
            o->rect.size = {1080, 1920};
            o->AddComponent<Image>("", Color{40, 200, 90, 255});
            touches = o->AddComponent<Touches>();
        });
    });
    host.log().SetEcho(false);
    ASSERT_TRUE(host.Start("probe"));
    backend->Attach(host);
    DesktopAdService& ads = backend->ads;
    ads.SetClock(time.clock());
    ads.SetEvents(log.Events());

    const Letterbox& box = backend->renderer().letterbox();
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            backend->PumpEvents();
            host.Frame(1.0f / 60.0f);
            backend->Present();
        }
    };
    auto mouse = [&](Uint32 type, Vec2 canvas) {
        // Positions are given in canvas units and turned into window pixels; the rectangle has no
        // size, as only its corner is used. The event is just queued, and PumpEvents in the next
        // frame picks it up.
        const Rect r = box.ToScreen({canvas.x, canvas.y, 0, 0});
        PushMouse(type, static_cast<int>(r.x), static_cast<int>(r.y));
    };
    auto tap = [&](Vec2 at) {
        // The frames between press and release let the press be handled on its own.
        mouse(SDL_MOUSEBUTTONDOWN, at);
        frames(2);
        mouse(SDL_MOUSEBUTTONUP, at);
        frames(2);
    };
    auto shot = [&](const std::string& name) {
        RgbImage img;
        backend->PumpEvents();
        host.Frame(1.0f / 60.0f);
        // The overlay is painted over the finished game frame and captured before Present, after
        // which SDL no longer guarantees what the drawing buffer holds.
        backend->PaintOverlays();
        EXPECT_TRUE(backend->Capture(img));
        backend->Present();
        const std::filesystem::path dir = QV_SCREENSHOT_DIR;
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(WritePng(img, (dir / (name + ".png")).string()));
        return img;
    };
    auto greenPixels = [](const RgbImage& img) {
        return CountPixels(img, {0, 0, 540, 960},
                           [](Color c) { return c.g > 150 && c.r < 100 && c.b < 150; });
    };

    frames(2);
    // First without an advert, to show that a tap here does reach the game.
    tap({540, 1200});
    EXPECT_EQ(touches->events, Strings({"down", "up", "click"}));
    touches->events.clear();

    ads.LoadRewarded("unit");
    time.Set(101.0);
    log.WaitFor(1);
    // A touch the game holds when the advert comes up is taken from it: no up, no click.
    mouse(SDL_MOUSEBUTTONDOWN, {540, 1200});
    frames(2);
    ASSERT_TRUE(ads.ShowRewarded());
    time.Set(101.5);
    mouse(SDL_MOUSEBUTTONUP, {540, 1200});
    frames(2);
    EXPECT_EQ(touches->events, Strings({"down"}));
    touches->events.clear();

    // Half a second into the video, 4.5 seconds remain and the picture reads 5.
    const RgbImage counting = shot("advert-rewarded-countdown");
    EXPECT_EQ(greenPixels(counting), 0);  // the game is hidden whole
    const Rect caption = box.ToScreen({40, 1240, 1000, 160});
    // "Reward in 5" at phone size: letters over 60 canvas pixels tall.
    EXPECT_GE(LitHeight(counting, caption), static_cast<int>(60 * box.scale));
    const Rect digit = box.ToScreen({90, 480, 900, 700});
    EXPECT_GE(LitHeight(counting, digit), static_cast<int>(200 * box.scale));
    const int closeLit = CountPixels(counting, box.ToScreen(DesktopAdService::kCloseRect),
                                     [](Color c) { return c.r + c.g + c.b > 600; });
    EXPECT_GT(closeLit, 500);

    // Touches away from the close control go nowhere.
    tap({540, 1200});
    tap({100, 1800});
    EXPECT_TRUE(touches->events.empty());
    EXPECT_TRUE(ads.Overlay().visible());

    // The countdown changes what is written; at its end the reward is earned.
    time.Set(105.5);
    const RgbImage later = shot("advert-rewarded-last-second");
    EXPECT_GT(DifferingPixels(counting, later, digit), 200);
    time.Set(106.5);
    EXPECT_EQ(log.WaitFor(3).back(), "earned");
    const RgbImage earned = shot("advert-rewarded-earned");
    EXPECT_GT(DifferingPixels(later, earned, caption), 200);

    // A press that starts on the close control but is let go elsewhere closes nothing.
    mouse(SDL_MOUSEBUTTONDOWN, kClose);
    frames(2);
    mouse(SDL_MOUSEMOTION, {540, 1200});
    mouse(SDL_MOUSEBUTTONUP, {540, 1200});
    frames(2);
    EXPECT_TRUE(ads.Overlay().visible());

    tap(kClose);
    EXPECT_FALSE(ads.Overlay().visible());
    EXPECT_EQ(log.WaitFor(4), Strings({"rewarded loaded", "opened", "earned", "closed"}));
    EXPECT_TRUE(touches->events.empty());  // the closing tap was the advert's
    const RgbImage back = shot("advert-closed");
    // The window has 518,400 pixels, so this asks for a good part of the green field to be back.
    EXPECT_GT(greenPixels(back), 100000);
    tap({540, 1200});
    EXPECT_EQ(touches->events, Strings({"down", "up", "click"}));
    ads.SetEvents({});
}

}  // namespace
}  // namespace qv
