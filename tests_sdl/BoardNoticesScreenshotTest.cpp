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
