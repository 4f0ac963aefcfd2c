#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "GameRun.h"
#include "SdlTestSupport.h"

namespace qv {
namespace {

using namespace sdltest;

bool NoticeRed(Color p) {
    return p.r > 120 && p.g < 100 && p.b < 90;
}

// What the board tells a player in passing: a full lane, the top of the chain, and a store
// that cannot be written.
TEST(BoardNoticesScreenshot, LaneFullTopOfTheChainAndASaveThatFails) {
    GameRun run;
    ASSERT_TRUE(run.host);
    ASSERT_TRUE(run.RestartWith([](PrefStore& p) {
        p.SetInt("Tutorial", 1);
        p.SetInt("SlotNumber", 1);
        p.SetInt("50", 2);
        p.SetInt("1", 2);
    }));
    // From here on every save fails: the store's folder is gone.
    std::filesystem::remove_all(run.dir.path);
    run.Frames(3);
    ASSERT_EQ(run.KindIn(0), 50);
    ASSERT_EQ(run.KindIn(2), 1);

    const Vec2 lane = run.RectOf("Track/RunLane").Centre();
    run.Drag(run.SlotRect(2).Centre(), lane);
    ASSERT_EQ(run.TextAt("LaneInfo/RunCountText"), "1/1");
    run.Drag(run.SlotRect(3).Centre(), lane);
    run.Frames(2);
    const RgbImage shot = run.Shot("11-board-notices");

    EXPECT_EQ(run.TextAt("LaneInfo/LaneFull/Label"), "Lane full");
    EXPECT_GT(CountPixels(shot, run.Screen(run.RectOf("LaneInfo/LaneFull")), NoticeRed), 1500);
    EXPECT_EQ(run.TextAt("#Inventory/Slot 0/Level"), "MAX");
    EXPECT_EQ(run.TextAt("SaveNotice/Panel/Reason"), "No such file or directory");
    EXPECT_GT(CountPixels(shot, run.Screen(run.RectOf("SaveNotice/Panel")), NoticeRed), 20000);

    // A moment later the lane badge shows the count again.
    run.Wait(2.0f);
    const RgbImage later = run.Shot("12-lane-count-again");
    EXPECT_LT(CountPixels(later, run.Screen(run.RectOf("LaneInfo/CountBadge")), NoticeRed), 50);
}

bool WarningRed(Color p) {
    return p.r > 150 && p.g < 110 && p.b < 90;
}

// A full board: the warning says so clear of the board, quick buy and the shop's tiles; the
// video gift on it shows its picture and no number. Then the double-speed control with no
// video to show says so.
TEST(BoardNoticesScreenshot, AFullBoardAndNoVideo) {
    GameRun run;
    ASSERT_TRUE(run.host);
    run.backend->ads.SetNoFill(true);
    ASSERT_TRUE(run.RestartWith([](PrefStore& p) {
        p.SetInt("Tutorial", 1);
        p.SetInt("BinHint", 1);  // the guide's Bin line was read: its hand would move here
        p.SetInt("ItemLevel", 6);
        p.SetInt("UpgradeLevel", 6);
        p.SetString("Money", "5000");
        for (const char* kind : {"1", "2", "3", "4", "5"}) p.SetInt(kind, 1);
    }));
    Component* board = run.engine().scene()->FindComponentByType("Inventory");
    ASSERT_TRUE(board);
    ASSERT_TRUE(run.host->registry().Call(*board, "LevelSystemAddItem", Arg{std::int64_t{56}}));
    run.Frames(2);
    ASSERT_EQ(run.KindIn(5), 56);

    // The warning leaves the board and quick buy as they were.
    const RgbImage before = run.Shot("19-board-full");
    run.Tap(run.RectOf("QuickBuy").Centre());
    const RgbImage full = run.Shot("19-board-full-warning");
    const Rect warning = run.RectOf("Warning");
    EXPECT_GT(CountPixels(full, run.Screen(warning), WarningRed), 20000);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(DifferingPixels(before, full, run.Screen(run.SlotRect(i))), 0) << i;
    EXPECT_EQ(DifferingPixels(before, full, run.Screen(run.RectOf("QuickBuy"))), 0);
    EXPECT_EQ(run.TextAt("#Inventory/Slot 5/Level"), "56");  // kept, not drawn

    run.Wait(3.0f);
    run.Tap(run.RectOf("BottomBar/ShopButton").Centre());
    run.Frames(30);
    const Rect tile = run.RectOf("Shop/ShopProductLimit/ShopBg/Slot 1");
    const RgbImage open = run.Shot("19-shop-open");
    run.Tap(run.RectOf("Shop/ShopProductLimit/ShopBg/Slot 1/Price").Centre());
    const RgbImage shop = run.Shot("19-board-full-warning-shop");
    EXPECT_GT(CountPixels(shop, run.Screen(warning), WarningRed), 20000);
    EXPECT_EQ(DifferingPixels(open, shop, run.Screen(tile)), 0);

    run.Wait(3.0f);
    run.Tap(run.RectOf("Shop/CloseButton").Centre());
    run.Frames(60);
    run.Tap(run.RectOf("DoubleSpeed").Centre());
    run.Frames(2);
    const RgbImage none = run.Shot("20-no-video");
    EXPECT_EQ(run.TextAt("NoVideoNotice/Label"), "No video right now");
    EXPECT_TRUE(run.engine().scene()->Find("NoVideoNotice")->activeInHierarchy());
    EXPECT_EQ(run.prefs().GetInt("x2Speed"), 0);
}

// A returning player whose save and backup are both damaged lands on the registration
// screen; the notice says the save could not be read and where the copies went.
TEST(BoardNoticesScreenshot, ASaveThatCannotBeReadIsToldOnTheRegistrationScreen) {
    GameRun run("profile");
    ASSERT_TRUE(run.host);
    const std::string store = (run.dir.path / "profile.prefs").string();
    std::ofstream(store) << "QVPREFS\t1\ni\tlevel\t9\n";
    std::ofstream(store + ".bak") << "QVPREFS\t1\n";
    ASSERT_TRUE(run.host->Start("profile"));
    run.backend->Attach(*run.host);
    run.Frames(30);
    const RgbImage shot = run.Shot("11b-unreadable-save");
    EXPECT_EQ(run.TextAt("SaveNotice/Unreadable/Title"),
              "Your saved game could not be read; a copy was kept");
    EXPECT_EQ(run.TextAt("SaveNotice/Unreadable/Detail").rfind("Kept as profile.prefs.", 0), 0u);
    EXPECT_GT(CountPixels(shot, run.Screen(run.RectOf("SaveNotice/Unreadable")), NoticeRed), 20000);
}

}  // namespace
}  // namespace qv
