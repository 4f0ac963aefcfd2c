#include <gtest/gtest.h>

#include <cstdlib>

#include <SDL.h>

#include <string>

#include "GameRun.h"
#include "SdlTestSupport.h"
#include "platform/widgets/ScrollView.h"

namespace qv {
namespace {

using namespace sdltest;

bool Green(Color p) {
    return p.g > 130 && p.r < 120 && p.b < 130;
}
bool Dark(Color p) {
    return p.r < 60 && p.g < 60 && p.b < 70;
}

// The open shop of a player who has merged up to kind 6: kinds 1 to 3 for sale, the rest
// locked; then the upgrade shelf.
TEST(ShopScreenshot, TheOpenShopWithUnlockedAndLockedOffers) {
    GameRun run;
    ASSERT_TRUE(run.host);
    ASSERT_TRUE(run.RestartWith([](PrefStore& p) {
        p.SetInt("Tutorial", 1);
        p.SetInt("ItemLevel", 6);
        p.SetInt("UpgradeLevel", 6);
        p.SetString("Money", "1500");
    }));

    run.Tap(run.RectOf("BottomBar/ShopButton").Centre());
    run.Frames(30);
    const RgbImage shop = run.Shot("16-shop");
    EXPECT_EQ(run.TextAt("Shop/ShopProductLimit/ShopBg/Slot 1/Name"), "Dewdrop Snail");
    // The panel hides the game: over the track, between its header and the tiles, it is one
    // flat colour, with nothing of the track showing through.
    const Rect clear = run.Screen({40, 320, 1000, 300});
    EXPECT_EQ(CountPixels(shop, clear,
                          [](Color c) {
                              return std::abs(c.r - 16) + std::abs(c.g - 20) + std::abs(c.b - 36) >
                                     6;
                          }),
              0);
    EXPECT_EQ(run.TextAt("Shop/ShopProductLimit/ShopBg/Slot 1/Price/Short"), "100");
    // Unlocked tiles show their green price; the fourth kind is locked and says what opens it.
    const Rect first = run.RectOf("Shop/ShopProductLimit/ShopBg/Slot 1/Price");
    EXPECT_GT(CountPixels(shop, run.Screen(first), Green), 3000);
    EXPECT_FALSE(run.engine()
                     .scene()
                     ->Find("Shop/ShopProductLimit/ShopBg/Slot 1/Lock")
                     ->activeInHierarchy());
    EXPECT_TRUE(run.engine()
                    .scene()
                    ->Find("Shop/ShopProductLimit/ShopBg/Slot 4/Lock")
                    ->activeInHierarchy());
    EXPECT_EQ(run.TextAt("Shop/ShopProductLimit/ShopBg/Slot 4/Lock/Unlock"),
              "Merge a Ridge Goat to unlock");

    // A tap on the snail's tile buys one: the money drops and a snail joins the board.
    run.Tap(run.RectOf("Shop/ShopProductLimit/ShopBg/Slot 1").Centre());
    run.Frames(3);
    EXPECT_EQ(run.prefs().GetString("Money"), "1400");
    EXPECT_EQ(run.prefs().GetInt("1"), 2);

    // Dragged sideways, the shelf scrolls and the tap does not buy.
    const Rect tile2 = run.RectOf("Shop/ShopProductLimit/ShopBg/Slot 2");
    run.Drag(tile2.Centre(), {tile2.Centre().x - 500.0f, tile2.Centre().y});
    run.Frames(40);
    EXPECT_EQ(run.prefs().GetString("Money"), "1400");
    const RgbImage scrolled = run.Shot("17-shop-scrolled");
    EXPECT_GT(DifferingPixels(shop, scrolled, run.Screen(run.RectOf("Shop/ShopProductLimit"))),
              20000);
    // The locked kinds, dark, once they are in view.
    auto* shelf = run.engine().scene()->Find("Shop/ShopProductLimit")->GetComponent<ScrollView>();
    shelf->ScrollToChild(*run.engine().scene()->Find("Shop/ShopProductLimit/ShopBg/Slot 5"));
    run.Frames(2);
    const RgbImage locked = run.Shot("17-shop-locked");
    const Rect tile4 = run.RectOf("Shop/ShopProductLimit/ShopBg/Slot 4");
    EXPECT_GT(CountPixels(locked, run.Screen(tile4), Dark), 20000);

    run.Tap(run.RectOf("Shop/UpgradesTab").Centre());
    run.Frames(5);
    run.Shot("18-shop-upgrades");
    EXPECT_EQ(run.TextAt("Shop/ShopUpgradeLimit/ShopUpgBg/Slot 53/Title"), "Board slot");
    EXPECT_EQ(run.TextAt("Shop/ShopUpgradeLimit/ShopUpgBg/Slot 52/What"),
              "Shorter lap: +11 % per lap");
}

// Every track look shown and the lap as short as it gets: both tiles are covered as owned.
TEST(ShopScreenshot, LookAndLapTilesWithNothingLeftShowAsOwned) {
    GameRun run;
    ASSERT_TRUE(run.host);
    ASSERT_TRUE(run.RestartWith([](PrefStore& p) {
        p.SetInt("Tutorial", 1);
        p.SetInt("ItemLevel", 6);
        p.SetInt("UpgradeLevel", 6);
        p.SetString("Money", "900000000");
        p.SetInt("Background", 19);
        p.SetInt("Start", 3);
        p.SetInt("Finish", 3);
    }));
    run.Tap(run.RectOf("BottomBar/ShopButton").Centre());
    run.Frames(30);
    run.Tap(run.RectOf("Shop/UpgradesTab").Centre());
    run.Frames(5);
    const RgbImage shot = run.Shot("18-shop-upgrades-owned");
    for (const char* tile : {"Slot 51", "Slot 52"}) {
        SCOPED_TRACE(tile);
        const std::string owned = std::string("Shop/ShopUpgradeLimit/ShopUpgBg/") + tile + "/Owned";
        EXPECT_TRUE(run.engine().scene()->Find(owned)->activeInHierarchy());
        EXPECT_GT(CountPixels(shot, run.Screen(run.RectOf(owned)), Dark), 20000);
    }
    EXPECT_EQ(run.TextAt("Shop/ShopUpgradeLimit/ShopUpgBg/Slot 51/Owned/Why"), "All looks owned");
    EXPECT_EQ(run.TextAt("Shop/ShopUpgradeLimit/ShopUpgBg/Slot 52/Owned/Why"), "Shortest lap");
    // The board slot still sells.
    EXPECT_FALSE(run.engine()
                     .scene()
                     ->Find("Shop/ShopUpgradeLimit/ShopUpgBg/Slot 53/Owned")
                     ->activeInHierarchy());
    run.Tap(run.RectOf("Shop/ShopUpgradeLimit/ShopUpgBg/Slot 51").Centre());
    run.Frames(3);
    EXPECT_EQ(run.prefs().GetString("Money"), "900000000");
}

}  // namespace
}  // namespace qv
