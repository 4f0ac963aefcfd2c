#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

#include "GameRun.h"
#include "SdlTestSupport.h"
#include "platform/DateTime.h"
#include "platform/Device.h"

namespace qv {
namespace {

using namespace sdltest;

bool Amber(Color p) {
    return p.r > 200 && p.g > 140 && p.g < 230 && p.b < 120;
}
bool Green(Color p) {
    return p.g > 140 && p.r < 110 && p.b < 130;
}

// A returning player's first look after 45 minutes away, then the air gift menu a few seconds
// after it opened.
TEST(GiftScreenshot, TheOfflineGiftAndTheAirGiftMenu) {
    GameRun run;
    ASSERT_TRUE(run.host);
    run.host->device().SetClock(*DateTime::Parse("2026-12-23T10:45:00"));
    ASSERT_TRUE(run.RestartWith([](PrefStore& p) {
        p.SetInt("Tutorial", 1);
        p.SetInt("1", 2);
        p.SetInt("12", 3);
        p.SetInt("20", 1);
        // The game last ran at 10:00.
        p.SetInt("day", 23);
        p.SetInt("month", 12);
        p.SetInt("year", 2026);
        p.SetInt("hour", 10);
        p.SetInt("minute", 0);
    }));
    Scene& scene = *run.engine().scene();
    EXPECT_FALSE(scene.Find("OfflineGift")->activeInHierarchy());  // not before 1.5 s
    run.Wait(0.6f);
    ASSERT_TRUE(scene.Find("OfflineGift")->activeInHierarchy());

    const RgbImage gift = run.Shot("30-offline-gift");
    EXPECT_EQ(run.TextAt("OfflineGift/Card/Title"), "While you were away");
    EXPECT_EQ(run.TextAt("OfflineGift/Card/Away"), "away 45 min");
    const std::string amount = run.TextAt("OfflineGift/Card/Amount/Money");
    EXPECT_FALSE(amount.empty());
    EXPECT_NE(amount, "0");
    // The amount in gold beside its coin, the advert control in green.
    EXPECT_GT(CountPixels(gift, run.Screen(run.RectOf("OfflineGift/Card/Amount/Money")), Amber),
              1500);
    EXPECT_GT(CountPixels(gift, run.Screen(run.RectOf("OfflineGift/Card/Amount/Coin")), Amber),
              1500);
    EXPECT_GT(CountPixels(gift, run.Screen(run.RectOf("OfflineGift/Card/Watch")), Green), 12000);
    // The board behind the card is dimmed.
    EXPECT_LT(CountPixels(gift, run.Screen(run.RectOf("BottomBar/Trash")),
                          [](Color c) { return c.r > 150; }),
              100);

    // The panel's controls belong to the adverts; here it is simply put away.
    scene.Find("OfflineGift")->SetActive(false);
    Component* board = scene.FindComponentByType("Inventory");
    ASSERT_TRUE(board);
    ASSERT_TRUE(run.host->registry().Call(*board, "AirGiftMenuOpen", Arg{}));
    run.Wait(2.8f);
    const RgbImage menu = run.Shot("31-air-gift-menu");
    EXPECT_EQ(run.TextAt("AirGiftMenu/Card/Title"), "Double earnings!");
    // The counter runs and three places are lit, but the card draws neither: they mean
    // nothing to a player. It shows the reward instead, a coin marked x2.
    EXPECT_FALSE(run.TextAt("AirGiftMenu/Card/Seconds").empty());
    for (int k = 1; k <= 6; ++k)
        EXPECT_EQ(
            scene.Find("AirGiftMenu/Card/Icons/Place " + std::to_string(k) + "/Icon")->activeSelf(),
            k <= 3)
            << k;
    const Rect row = run.RectOf("AirGiftMenu/Card/Icons");
    const Rect belowCoin{row.x, row.y + 40.0f, row.w, row.h - 40.0f};
    EXPECT_EQ(CountPixels(menu, run.Screen(belowCoin), Amber), 0);
    EXPECT_GT(CountPixels(menu, run.Screen(run.RectOf("AirGiftMenu/Card/Coin")), Amber), 8000);
    EXPECT_EQ(run.TextAt("AirGiftMenu/Card/Coin/Label"), "x2");
    EXPECT_GT(CountPixels(menu, run.Screen(run.RectOf("AirGiftMenu/Card/Watch")), Green), 12000);
}

}  // namespace
}  // namespace qv
