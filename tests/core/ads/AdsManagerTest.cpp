#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "ads/AdsManager.h"
#include "ads/GoogleVideoReklam.h"
#include "ads/ReklamGiftReward.h"
#include "ads/ReklamInterstitialVideo2.h"
#include "ads/ReklamRewardedVideo.h"
#include "ads/RewardedVideoAir.h"
#include "board/BoardKinds.h"
#include "board/Inventory.h"
#include "platform/AdService.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Text.h"
#include "shop/ShopController.h"
#include "support/GameHarness.h"

namespace qv {
namespace {

using testing::GameHarness;
using Outcome = FakeAdService::Outcome;

// A returning game past the tutorial, with one snail and the given keys.
std::function<void(PrefStore&)> Returning(std::function<void(PrefStore&)> more = {}) {
    return [more](PrefStore& p) {
        p.SetInt("FirstStart", 1);
        p.SetInt("activeSlot", 5);
        p.SetInt("SlotNumber", 3);
        p.SetInt("level", 1);
        p.SetInt("1", 1);
        p.SetString("Money", "1000");
        if (more) more(p);
    };
}

struct Adverts {
    GameHarness game;
    explicit Adverts(std::function<void(PrefStore&)> save = Returning()) {
        game.save = std::move(save);
        game.Start();
        game.Run(0.1f);
    }
    GoogleVideoReklam& loader() { return game.Get<GoogleVideoReklam>(); }
    PrefStore& p() { return game.prefs(); }
    void Watch(int offer, Outcome how = Outcome::Reward) {
        game.backend.ads.SetNextShowOutcome(how);
        loader().requestRewardedAd(offer);
        game.Run(0.05f);
    }
};

TEST(AdsDispatch, EachCodeGrantsItsRewardOnceWatched) {
    {
        Adverts a;
        a.Watch(0);
        EXPECT_EQ(a.p().GetInt("x2Speed"), 1);
        EXPECT_TRUE(a.game.Get<AdsManager>().x2SpeedIcon->activeSelf());
        EXPECT_EQ(a.p().GetInt("TotalAdsNumber"), 1);
        EXPECT_EQ(a.p().GetInt("GelenReklamIstegi"), -1);
        EXPECT_EQ(a.p().GetInt("OdulVer"), 0);
        a.game.Run(2.6f);
        EXPECT_FALSE(a.game.Get<AdsManager>().x2SpeedIcon->activeSelf());
    }
    {
        Adverts a;
        a.Watch(1);
        EXPECT_EQ(a.p().GetInt("airGift"), 2);
        EXPECT_EQ(a.p().GetInt("AdsWatching"), 1);
        EXPECT_TRUE(a.game.Get<AdsManager>().x2CoinIcon->activeSelf());
    }
    {
        // The free item: a video gift on the board, the shop closed, the offer used up.
        Adverts a(Returning([](PrefStore& p) {
            p.SetInt("ButtonAds", 1);
            p.SetInt("AdsLoading", 1);
        }));
        a.game.Get<Inventory>().StoreOpen();
        a.Watch(2);
        EXPECT_EQ(testing::BoardKinds(a.game.Get<Inventory>()),
                  (testing::Kinds{1, 56, 0, 0, 0, 0}));
        EXPECT_EQ(a.game.Get<Inventory>().slotFull, 2);
        EXPECT_EQ(a.p().GetInt("ButtonAds"), 0);
        EXPECT_EQ(a.p().GetInt("AdsLoading"), 0);
        EXPECT_FALSE(a.game.Get<Inventory>().Store->activeSelf());
    }
    {
        Adverts a(Returning([](PrefStore& p) { p.SetInt("AdsLoading", 1); }));
        for (int offer : {3, 7, -5}) {
            a.loader().requestRewardedAd(offer);
            EXPECT_EQ(a.p().GetInt("GelenReklamIstegi"), 3) << offer;
            a.game.Run(0.05f);
        }
        EXPECT_EQ(a.p().GetInt("AdsLoading"), 0);
        EXPECT_EQ(a.p().GetInt("TotalAdsNumber"), 3);
        EXPECT_EQ(a.p().GetInt("x2Speed"), 0);
    }
    {
        // The offline gift's code is paid by its own offer, once, and not counted.
        Adverts a(Returning([](PrefStore& p) { p.SetString("GiftMoney", "500"); }));
        a.Watch(4);
        EXPECT_EQ(a.p().GetString("Money"), "1500");
        EXPECT_EQ(a.p().GetString("GiftMoney"), "0");
        EXPECT_EQ(a.p().GetInt("TotalAdsNumber"), 0);
        EXPECT_EQ(a.p().GetInt("GelenReklamIstegi"), -1);
        a.Watch(4);
        EXPECT_EQ(a.p().GetString("Money"), "1500");
    }
}

TEST(AdsDispatch, ClosedOrUnfilledAdvertsGrantNothing) {
    for (Outcome how : {Outcome::Close, Outcome::NoFill}) {
        SCOPED_TRACE(how == Outcome::Close ? "closed early" : "no fill");
        Adverts a;
        if (how == Outcome::NoFill) {
            // Every load fails from the start.
            a.game.backend.ads.SetNextShowOutcome(Outcome::NoFill);
            a.game.Restart();
            a.game.Run(0.1f);
        }
        a.Watch(0, how);
        a.Watch(1, how);
        EXPECT_EQ(a.p().GetInt("x2Speed"), 0);
        EXPECT_EQ(a.p().GetInt("airGift"), 0);
        EXPECT_EQ(a.p().GetInt("TotalAdsNumber"), 0);
        EXPECT_EQ(a.p().GetInt("OdulVer"), 0);
        EXPECT_EQ(a.p().GetInt("GelenReklamIstegi"), 1);  // pending until the next request
        // The game goes on: a gift box still falls and opens.
        a.game.Run(15.5f);
        EXPECT_EQ(a.game.Get<Inventory>().items[1].itemId, 55);
    }
}

TEST(AdsDispatch, TheTutorialsDoubleSpeedNeedsNoAdvert) {
    Adverts a;
    a.game.Get<AdsManager>().TutorialX2();
    EXPECT_EQ(a.p().GetInt("x2Speed"), 1);
    EXPECT_EQ(a.p().GetInt("TotalAdsNumber"), 0);
    EXPECT_TRUE(a.game.Get<AdsManager>().x2SpeedIcon->activeSelf());
    EXPECT_TRUE(a.game.backend.ads.Calls().back().rfind("LoadRewarded", 0) == 0);  // no show
}

// A service whose reward and closed events a test sends when it likes, from another thread.
class StrayAdService final : public AdService {
  public:
    void Initialize(const std::string&) override {}
    void LoadRewarded(const std::string&) override { loaded = true; }
    bool IsRewardedLoaded() const override { return loaded; }
    bool ShowRewarded() override {
        if (!loaded) return false;
        loaded = false;
        return true;
    }
    void CreateInterstitial(const std::string&) override {}
    void LoadInterstitial() override {}
    bool IsInterstitialLoaded() const override { return false; }
    bool ShowInterstitial() override { return false; }
    void FromAnotherThread(std::function<void()> send) { std::thread(std::move(send)).join(); }
    void Reward() {
        FromAnotherThread([this] { Emit(&AdEvents::onRewardEarned, std::string("coins"), 1.0); });
    }
    void Closed() {
        FromAnotherThread([this] { Emit(&AdEvents::onRewardedClosed); });
    }
    bool loaded = false;
};

TEST(AdsDispatch, ARewardEventTwiceLateOrUnaskedGrantsNothingMore) {
    StrayAdService ads;
    HeadlessBackend backend;
    BackendServices services = backend.services();
    services.ads = &ads;
    GameHost host({}, services, InstallQuorvane);
    backend.Attach(host);
    host.log().SetEcho(false);
    host.Start("game");
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) host.Frame(1.0f / 60.0f);
    };
    frames(3);
    PrefStore& p = host.prefs();
    auto* loader = host.engine().scene()->FindComponent<GoogleVideoReklam>();

    ads.Reward();  // nothing asked for
    frames(2);
    EXPECT_EQ(p.GetInt("OdulVer"), 0);
    EXPECT_EQ(p.GetInt("TotalAdsNumber"), 0);

    loader->requestRewardedAd(1);
    ads.Reward();
    ads.Reward();  // the same video again
    ads.Closed();
    ads.Reward();  // after the close
    frames(2);
    EXPECT_EQ(p.GetInt("airGift"), 2);
    EXPECT_EQ(p.GetInt("TotalAdsNumber"), 1);
    EXPECT_EQ(p.GetInt("OdulVer"), 0);
    EXPECT_TRUE(ads.loaded);  // the next video is loading after the close
}

TEST(AdsOffers, CountdownsRunOutResumeAfterARestartAndShowTheirSeconds) {
    Adverts a;
    a.Watch(0);
    a.Watch(1);
    auto& speed = a.game.Get<ReklamRewardedVideo>();
    auto& air = a.game.Get<RewardedVideoAir>();
    EXPECT_TRUE(speed.x2SpeedObject->activeSelf());
    EXPECT_FALSE(air.airGiftObject->activeSelf());  // away while double earnings run
    a.game.Run(20.0f);
    EXPECT_NEAR(a.p().GetFloat("x2SpeedTimer"), 130.0f, 0.2f);
    EXPECT_NEAR(a.p().GetFloat("airGiftTimer"), 40.0f, 0.2f);
    EXPECT_EQ(speed.x2SpeedText->text, "130");

    a.game.Restart();
    auto& speed2 = a.game.Get<ReklamRewardedVideo>();
    EXPECT_NEAR(speed2.timer, 130.0f, 0.2f);
    EXPECT_NEAR(a.game.Get<RewardedVideoAir>().timer, 40.0f, 0.2f);
    a.game.Run(41.0f);
    EXPECT_EQ(a.p().GetInt("airGift"), 1);
    EXPECT_EQ(a.p().GetFloat("airGiftTimer"), 0.0f);
    EXPECT_FALSE(a.game.Get<RewardedVideoAir>().x2EarnObject->activeSelf());
    // Double speed ends 150 s after it began; the air gift comes back then too, 150 s after
    // double earnings began, clearing "AdsWatching".
    EXPECT_FALSE(a.game.Get<RewardedVideoAir>().airGiftObject->activeSelf());
    a.game.Run(88.0f);
    EXPECT_EQ(a.p().GetInt("x2Speed"), 1);
    EXPECT_FALSE(a.game.Get<RewardedVideoAir>().airGiftObject->activeSelf());
    a.game.Run(2.0f);
    EXPECT_EQ(a.p().GetInt("x2Speed"), 0);
    EXPECT_EQ(a.p().GetFloat("x2SpeedTimer"), 0.0f);
    EXPECT_FALSE(a.game.Get<ReklamRewardedVideo>().x2SpeedObject->activeSelf());
    EXPECT_TRUE(a.game.Get<RewardedVideoAir>().airGiftObject->activeSelf());
    EXPECT_EQ(a.p().GetInt("AdsWatching"), 0);
}

TEST(AdsOffers, SavedCountdownsThatCannotBeRightStartSane) {
    struct Case {
        const char* what;
        std::function<void(PrefStore&)> save;
        float speed;
    };
    const std::vector<Case> cases = {
        {"granted just before the app ended",
         [](PrefStore& p) { p.SetFloat("x2SpeedTimer", 0.0f); }, 150.0f},
        {"negative", [](PrefStore& p) { p.SetFloat("x2SpeedTimer", -20.0f); }, 150.0f},
        {"far too long", [](PrefStore& p) { p.SetFloat("x2SpeedTimer", 1e9f); }, 150.0f},
        {"another type", [](PrefStore& p) { p.SetString("x2SpeedTimer", "soon"); }, 150.0f},
        {"sound", [](PrefStore& p) { p.SetFloat("x2SpeedTimer", 42.0f); }, 42.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Adverts a(Returning([&c](PrefStore& p) {
            p.SetInt("x2Speed", 1);
            c.save(p);
        }));
        EXPECT_NEAR(a.game.Get<ReklamRewardedVideo>().timer, c.speed - 0.1f, 0.05f);
        EXPECT_EQ(a.game.CountLog("ReklamRewardedVideo: saved x2SpeedTimer"),
                  c.speed == 150.0f && std::string(c.what) != "granted just before the app ended"
                      ? 1
                      : 0);
    }
}

TEST(AdsOffers, TheFreeItemOfferComesBackEveryFiveMinutes) {
    for (int itemLevel : {3, 4}) {
        SCOPED_TRACE("ItemLevel " + std::to_string(itemLevel));
        Adverts a(Returning([itemLevel](PrefStore& p) {
            p.SetInt("ButtonAds", 0);
            p.SetInt("ItemLevel", itemLevel);
            p.SetInt("UpgradeLevel", itemLevel);
        }));
        GameObject* badge = a.game.Get<ShopController>().freeItemIcon;
        a.game.Run(299.0f);
        EXPECT_EQ(a.p().GetInt("ButtonAds"), 0);
        a.game.Run(1.5f);
        EXPECT_EQ(a.p().GetInt("ButtonAds"), 1);
        EXPECT_EQ(badge->activeSelf(), itemLevel > 3);
    }
}

TEST(AdsOffers, TheAirGiftStaysAwayLongerAfterItsFirstClosedMenu) {
    Adverts a;
    auto& air = a.game.Get<RewardedVideoAir>();
    for (float away : {100.0f, 150.0f}) {
        SCOPED_TRACE(away);
        air.airGiftObjectExit = true;
        a.game.Run(away - 0.5f);
        EXPECT_FALSE(air.airGiftObject->activeSelf());
        a.game.Run(1.0f);
        EXPECT_TRUE(air.airGiftObject->activeSelf());
    }
}

TEST(AdsOffers, FullScreenAdvertsShowOnceLoaded) {
    Adverts a;
    auto& full = a.game.Get<ReklamInterstitialVideo2>();
    full.requestFullScreenAd();
    full.requestFullScreenAd();
    a.game.Run(0.05f);
    EXPECT_EQ(full._fullscreenAd, 2);
    const auto calls = a.game.backend.ads.Calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "ShowInterstitial"), 1);
    EXPECT_EQ(a.p().GetInt("TotalAdsNumber"), 0);
}

// Breaks in play ask for a full-screen advert only past the tutorial, three minutes after the
// last one and a minute after the last rewarded video.
TEST(AdsOffers, FullScreenAdvertsAtBreaksArePaced) {
    auto shows = [](Adverts& a) {
        const auto calls = a.game.backend.ads.Calls();
        return std::count(calls.begin(), calls.end(), "ShowInterstitial");
    };
    {
        Adverts a;
        a.p().SetInt("Tutorial", 0);  // the guide is still running
        a.game.Get<ReklamInterstitialVideo2>().requestAtBreak();
        a.game.Run(0.05f);
        EXPECT_EQ(shows(a), 0);
    }
    Adverts a;
    auto& full = a.game.Get<ReklamInterstitialVideo2>();
    full.requestAtBreak();
    a.game.Run(0.05f);
    EXPECT_EQ(shows(a), 1);
    EXPECT_EQ(full.breaksShown, 1);
    a.game.Run(170.0f);
    full.requestAtBreak();  // under three minutes after the last
    a.game.Run(0.05f);
    EXPECT_EQ(shows(a), 1);
    a.game.Run(15.0f);
    a.Watch(0);  // a rewarded video, then a break 30 s later
    a.game.Run(30.0f);
    full.requestAtBreak();
    a.game.Run(0.05f);
    EXPECT_EQ(shows(a), 1);
    a.game.Run(31.0f);
    full.requestAtBreak();
    a.game.Run(0.05f);
    EXPECT_EQ(shows(a), 2);
    EXPECT_EQ(a.p().GetInt("TotalAdsNumber"), 1);  // the rewarded video alone
}

}  // namespace
}  // namespace qv
