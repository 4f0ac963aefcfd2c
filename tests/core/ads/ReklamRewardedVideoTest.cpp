#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "AdvertsFixture.h"
#include "ads/ReklamRewardedVideo.h"
#include "ads/RewardedVideoAir.h"
#include "platform/GameObject.h"
#include "platform/Text.h"
#include "shop/ShopController.h"

namespace qv {
namespace {

using namespace adstest;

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

}  // namespace
}  // namespace qv
