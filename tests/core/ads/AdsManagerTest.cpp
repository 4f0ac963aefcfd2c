/*
 * Checks what a rewarded advert grants, by requesting offers in a running game and reading saved
 * keys, icons and the board afterwards. The first three tests use the Adverts fixture, whose fake
 * service plays out a chosen outcome. The last builds its own host around StrayAdService, so that
 * reward and closed events can arrive repeated, late or without a request.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "AdvertsFixture.h"
#include "ads/AdsManager.h"
#include "ads/GoogleVideoReklam.h"
#include "board/BoardKinds.h"
#include "board/Inventory.h"
#include "platform/AdService.h"
#include "support/GameHarness.h"

namespace qv {
namespace {

using namespace adstest;

TEST(AdsDispatch, EachCodeGrantsItsRewardOnceWatched) {
    {
        Adverts a;
        a.Watch(0);
        EXPECT_EQ(a.p().GetInt("x2Speed"), 1);
        EXPECT_TRUE(a.game.Get<AdsManager>().x2SpeedIcon->activeSelf());
        EXPECT_EQ(a.p().GetInt("TotalAdsNumber"), 1);
        EXPECT_EQ(a.p().GetInt("GelenReklamIstegi"), -1);
        EXPECT_EQ(a.p().GetInt("OdulVer"), 0);
        // The icon is still on right after the reward and must be off again 2.6 seconds later.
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
        // The starting snail, kind 1, keeps the first slot and the video gift, kind 56, takes the
        // next, which makes slotFull 2.
        EXPECT_EQ(testing::BoardKinds(a.game.Get<Inventory>()),
                  (testing::Kinds{1, 56, 0, 0, 0, 0}));
        EXPECT_EQ(a.game.Get<Inventory>().slotFull, 2);
        EXPECT_EQ(a.p().GetInt("ButtonAds"), 0);
        EXPECT_EQ(a.p().GetInt("AdsLoading"), 0);
        EXPECT_FALSE(a.game.Get<Inventory>().Store->activeSelf());
    }
    {
        Adverts a(Returning([](PrefStore& p) { p.SetInt("AdsLoading", 1); }));
        // Codes without a reward of their own are all recorded as 3. Each still counts as a
        // watched advert, so the total reaches 3 while x2Speed stays 0.
        for (int offer : {3, 7, -5}) {
            a.loader().requestRewardedAd(offer);
            // Read before any time runs, while the request is still pending.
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
        // 1000 in the save plus the 500 gift. Paying sets GiftMoney to 0, so the second watch
        // below adds nothing.
        EXPECT_EQ(a.p().GetString("Money"), "1500");
        EXPECT_EQ(a.p().GetString("GiftMoney"), "0");
        EXPECT_EQ(a.p().GetInt("TotalAdsNumber"), 0);
        EXPECT_EQ(a.p().GetInt("GelenReklamIstegi"), -1);
        a.Watch(4);
        EXPECT_EQ(a.p().GetString("Money"), "1500");
    }
}

// Both ways of not earning the reward must leave the same state, so one body runs for each.
TEST(AdsDispatch, ClosedOrUnfilledAdvertsGrantNothing) {
    for (Outcome how : {Outcome::Close, Outcome::NoFill}) {
        SCOPED_TRACE(how == Outcome::Close ? "closed early" : "no fill");
        Adverts a;
        if (how == Outcome::NoFill) {
            // Every load fails from the start.
            a.game.backend.ads.SetNextShowOutcome(Outcome::NoFill);
            // The fixture has already started a game whose loads could succeed; restarting makes
            // the first load fail as well.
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
        // The snail holds slot 0, so the gift box, kind 55, lands in slot 1.
        EXPECT_EQ(a.game.Get<Inventory>().items[1].itemId, 55);
    }
}

// Calls the tutorial's entry point directly: the key and the icon change as for a watched advert,
// but the advert total does not.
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
    // Showing uses up the loaded video, so another show needs a new load first.
    bool ShowRewarded() override {
        if (!loaded) return false;
        loaded = false;
        return true;
    }
    void CreateInterstitial(const std::string&) override {}
    void LoadInterstitial() override {}
    bool IsInterstitialLoaded() const override { return false; }
    bool ShowInterstitial() override { return false; }
    // The join makes the event finish before the test goes on, so the order stays fixed although
    // the sender is a foreign thread.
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
    // Declared before the host, so it is destroyed after the host that holds its address.
    StrayAdService ads;
    HeadlessBackend backend;
    BackendServices services = backend.services();
    // Only the advert service is replaced; the others remain the headless ones.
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

    // One request is followed by three rewards: the first is due, the second repeats it and the
    // third comes after the close.
    loader->requestRewardedAd(1);
    ads.Reward();
    ads.Reward();  // the same video again
    ads.Closed();
    ads.Reward();  // after the close
    frames(2);
    // A single watched advert also gives 2 in the first test, so this is one grant, not two; the
    // total of 1 confirms it.
    EXPECT_EQ(p.GetInt("airGift"), 2);
    EXPECT_EQ(p.GetInt("TotalAdsNumber"), 1);
    EXPECT_EQ(p.GetInt("OdulVer"), 0);
    // The show cleared this flag, so it can be true only through a new LoadRewarded call.
    EXPECT_TRUE(ads.loaded);  // the next video is loading after the close
}

}  // namespace
}  // namespace qv
