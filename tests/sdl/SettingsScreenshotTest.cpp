#include <gtest/gtest.h>

#include <string>

#include "GameRun.h"
#include "SdlTestSupport.h"
#include "platform/PrefStore.h"
#include "platform/Scene.h"
#include "scenes/Install.h"

namespace qv {
namespace {

using namespace sdltest;

bool Blue(Color p) {
    return p.b > 180 && p.r < 110 && p.g > 90 && p.g < 150;
}
bool Grey(Color p) {
    return p.r > 70 && p.r < 110 && p.g > 75 && p.g < 115 && p.b > 95 && p.b < 130;
}

// The gear beside the board opens the settings over the game; each switch is a wide row that
// shows its state in words and colour, and the panel closes with Done or a tap beside it.
TEST(SettingsScreenshot, TheGearOpensTheSoundAndMusicSwitches) {
    GameRun run;
    ASSERT_TRUE(run.host);
    run.Frames(1);
    run.PastTheCover();
    const Rect gear = run.RectOf("Settings/Gear");
    // A finger-sized target on a 390-point phone: 44 points is 122 canvas pixels.
    EXPECT_GE(gear.w, 122.0f);
    EXPECT_GE(gear.h, 122.0f);
    // Clear of the board and of the lane's row above it.
    EXPECT_LE(gear.x + gear.w, run.RectOf("#Inventory/Slot 0").x);
    EXPECT_GE(gear.y, run.RectOf("LaneInfo").y + run.RectOf("LaneInfo").h);
    const RgbImage closed = run.Shot("settings-00-gear");

    run.Tap(gear.Centre());
    const RgbImage open = run.Shot("settings-01-panel");
    ASSERT_TRUE(run.engine().scene()->Find("SettingsPanel")->activeInHierarchy());
    const Rect sound = run.RectOf("SettingsPanel/Card/Sound");
    const Rect music = run.RectOf("SettingsPanel/Card/Music");
    EXPECT_EQ(run.TextAt("SettingsPanel/Card/Sound/Label"), "Sound: On");
    EXPECT_EQ(run.TextAt("SettingsPanel/Card/Music/Label"), "Music: On");
    EXPECT_GE(sound.h, 122.0f);
    EXPECT_GT(CountPixels(open, run.Screen(sound), Blue), 15000);
    EXPECT_GT(DifferingPixels(closed, open, run.Screen(sound)), 15000);
    // Everything else is dimmed under it, the guide's speech too.
    const Rect guide = run.RectOf("Tutorial/CaveMan 0");
    const Rect shown = run.Screen(guide);
    EXPECT_GT(DifferingPixels(closed, open, shown), static_cast<int>(shown.w * shown.h * 0.9f));

    // Sound off: its row turns grey and says so; music stays on.
    run.Tap(sound.Centre());
    const RgbImage off = run.Shot("settings-02-sound-off");
    EXPECT_EQ(run.prefs().GetInt("SoundOff"), 1);
    EXPECT_EQ(run.TextAt("SettingsPanel/Card/Sound/Label"), "Sound: Off");
    EXPECT_GT(CountPixels(off, run.Screen(sound), Grey), 15000);
    EXPECT_GT(CountPixels(off, run.Screen(music), Blue), 15000);
    EXPECT_FALSE(run.backend->audio.soundOn());
    EXPECT_TRUE(run.backend->audio.musicOn());

    run.Tap(run.RectOf("SettingsPanel/Card/Done").Centre());
    run.Frames(2);
    EXPECT_FALSE(run.engine().scene()->Find("SettingsPanel")->activeInHierarchy());
    const RgbImage after = run.Shot("settings-03-closed");
    EXPECT_LT(DifferingPixels(closed, after, run.Screen(run.RectOf("#Inventory"))), 2000);
}

}  // namespace
}  // namespace qv
