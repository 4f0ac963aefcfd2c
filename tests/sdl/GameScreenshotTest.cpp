#include <gtest/gtest.h>

#include <SDL.h>

#include <charconv>
#include <filesystem>
#include <string>
#include <vector>

#include "GameRun.h"
#include "SdlTestSupport.h"
#include "platform/DrawList.h"
#include "platform/Engine.h"
#include "platform/GameHost.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/PngWriter.h"
#include "platform/PrefStore.h"
#include "platform/Scene.h"
#include "platform/Text.h"
#include "platform/Value.h"
#include "scenes/Install.h"

namespace qv {
namespace {

using namespace sdltest;

bool Amber(Color p) {
    return p.r > 200 && p.g > 140 && p.g < 220 && p.b < 110;
}
bool GiftRed(Color p) {
    return p.r > 180 && p.g < 110 && p.b < 120;
}

// A new player's first minutes: skip the tutorial, open the gift boxes that fall, merge, send
// runners onto the track and watch them lap and pay.
TEST(GameScreenshot, AFreshGameIsPlayedFromSkippingTheTutorialToRunnersLapping) {
    GameRun run;
    ASSERT_TRUE(run.host);
    // The game opens under the loading cover in the player's era, which fades off within a
    // second; the board below it can be played at once.
    run.Frames(1);  // the scene is built at the start of the first frame
    const RgbImage cover = run.Shot("00-cover");
    run.PastTheCover();
    ASSERT_TRUE(run.engine().scene());
    const Rect board = run.RectOf("#Inventory");
    const Rect track = run.RectOf("Track");
    const Rect money = run.RectOf("TopBar/MoneyText");
    const std::string giftKind = std::to_string(run.IntField("Constants", "totalItem", 55));

    // A fresh board: the first item, in colour, and the control that skips the tutorial.
    const RgbImage start = run.Shot("01-start");
    const Rect title = run.RectOf("Loading/CoverFade/Title");
    EXPECT_GT(DifferingPixels(cover, start, run.Screen(title)), 30000);  // of 49,500
    ASSERT_EQ(run.KindIn(0), 1);
    EXPECT_GT(CountPixels(start, run.Screen(run.ItemsIn(board).front().rect), Saturated), 300);
    const Rect skip = run.RectOf("SkipTutorial");
    EXPECT_GT(CountPixels(start, run.Screen(skip), Amber), 4000);

    // A second with nothing happening makes no text or picture textures.
    const SdlRenderer::Stats settled = run.backend->renderer().stats();
    run.Frames(60);
    EXPECT_EQ(run.backend->renderer().stats().textTextures, settled.textTextures);
    EXPECT_EQ(run.backend->renderer().stats().pictureTextures, settled.pictureTextures);

    // Skipped, the game starts again without the control.
    run.Tap(skip.Centre());
    run.PastTheCover();  // the game loads again
    EXPECT_EQ(run.prefs().GetInt("Tutorial"), 1);
    EXPECT_FALSE(run.engine().scene()->Find("SkipTutorial")->activeInHierarchy());
    const RgbImage skipped = run.Shot("02-skipped");
    EXPECT_LT(CountPixels(skipped, run.Screen(skip), Amber), 50);
    EXPECT_EQ(run.KindIn(0), 1);

    // Within sixteen seconds a gift box falls into the next slot: red and gold, unlike items.
    run.Wait(16.0f);
    const RgbImage gift = run.Shot("03-gift-box");
    ASSERT_EQ(run.KindIn(1), std::stoi(giftKind));
    EXPECT_GT(CountPixels(gift, run.Screen(run.SlotRect(1)), GiftRed), 1000);
    EXPECT_GT(DifferingPixels(skipped, gift, run.Screen(run.SlotRect(1))), 2000);

    // Touched, it opens into an item of the first kind; the two merge into the second kind.
    run.Tap(run.SlotRect(1).Centre());
    ASSERT_EQ(run.KindIn(1), 1);
    // While it is carried, the slot that can take it lights up round its picture.
    const Rect target = run.SlotRect(0);
    const Rect ring{target.x - 8, target.y - 8, target.w + 16, target.h + 16};
    run.Drag(run.SlotRect(1).Centre(), target.Centre(), /*hold=*/true);
    const RgbImage hint = run.Shot("04-merge-hint");
    EXPECT_GT(CountPixels(hint, run.Screen(ring), Amber),
              CountPixels(gift, run.Screen(ring), Amber) + 1500);
    run.Mouse(SDL_MOUSEBUTTONUP, target.Centre());
    run.Frames(6);
    // A kind never seen before is announced over the board, whose slots hide meanwhile, and
    // fills a share of the level bar.
    const Rect announcement = run.RectOf("NewItemMerge");
    const RgbImage announced = run.Shot("05-new-kind");
    EXPECT_FALSE(
        run.engine().scene()->Find("#Inventory/Slot 0/Picture")->GetComponent<Image>()->enabled());
    std::vector<std::string> shown;
    for (const char* tile : {"Merged 1", "Merged 2", "New Kind"}) {
        const Rect r = run.RectOf(std::string("NewItemMerge/") + tile);
        for (const DrawCommand& c : run.ItemsIn(r)) shown.emplace_back(c.picture);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"1", "1", "2"}));
    EXPECT_GT(DifferingPixels(hint, announced, run.Screen(announcement)), 100000);
    EXPECT_GT(run.IntField("Animation_seq", "frameIndex", -1), 0);  // the explosion plays
    EXPECT_EQ(run.prefs().GetFloat("percent"), 14.0f);              // one kind of the first seven
    run.Wait(2.4f);
    EXPECT_FALSE(run.engine().scene()->Find("NewItemMerge")->activeInHierarchy());
    const RgbImage merged = run.Shot("05-merged");
    EXPECT_EQ(run.KindIn(0), 2);
    EXPECT_EQ(run.KindIn(1), 0);
    EXPECT_EQ(run.prefs().GetInt("2"), 1);
    EXPECT_EQ(run.prefs().GetInt("1"), 0);
    EXPECT_GT(DifferingPixels(gift, merged, run.Screen(run.SlotRect(0))), 500);

    // Carried over the track, the item follows the finger above everything else.
    const Vec2 drop = track.Centre();
    run.Drag(run.SlotRect(0).Centre(), drop, /*hold=*/true);
    const RgbImage drag = run.Shot("06-drag");
    EXPECT_TRUE(run.engine().primaryHeld());
    EXPECT_TRUE(run.Lifted());
    // The last picture drawn is the carried item, under the finger.
    const DrawCommand* carried = nullptr;
    for (const DrawCommand& c : run.engine().drawList().commands())
        if (c.kind == DrawCommand::Kind::Picture) carried = &c;
    ASSERT_TRUE(carried);
    EXPECT_EQ(carried->picture, "2");
    EXPECT_TRUE(carried->rect.Contains(drop));
    EXPECT_GT(CountPixels(drag, run.Screen(carried->rect), Saturated), 1000);
    EXPECT_GT(DifferingPixels(merged, drag, run.Screen(track)), 1000);

    // Let go over the track: a runner of its kind sets off and the slot shows it is running.
    const std::string moneyBefore = run.prefs().GetString("Money");
    run.Mouse(SDL_MOUSEBUTTONUP, drop);
    run.Frames(3);
    EXPECT_FALSE(run.engine().primaryHeld());
    EXPECT_EQ(run.TextAt("LaneInfo/RunCountText"), "1/3");
    EXPECT_EQ(run.prefs().GetInt("Locker0"), 1);
    const RgbImage sent = run.Shot("07-sent");
    ASSERT_EQ(run.RunnersIn(track).size(), 1u);
    run.Frames(60);
    const RgbImage second = run.Shot("08-one-second-later");
    ASSERT_EQ(run.RunnersIn(track).size(), 1u);
    EXPECT_GT(DifferingPixels(sent, second, run.Screen(track)), 500);

    // The next gift box opens into a second runner.
    run.Wait(13.5f);
    EXPECT_NE(run.prefs().GetString("Money"), moneyBefore);  // the first lap has paid
    const RgbImage paid = run.Shot("09-paid");
    EXPECT_GT(DifferingPixels(sent, paid, run.Screen(money)), 50);
    ASSERT_EQ(run.KindIn(1), std::stoi(giftKind));
    run.Tap(run.SlotRect(1).Centre());
    ASSERT_EQ(run.KindIn(1), 1);
    run.Drag(run.SlotRect(1).Centre(), drop);
    EXPECT_EQ(run.TextAt("LaneInfo/RunCountText"), "2/3");

    // A few laps later, with two more boxes on the board, one of them opened.
    run.Wait(31.0f);
    ASSERT_EQ(run.KindIn(2), std::stoi(giftKind));
    ASSERT_EQ(run.KindIn(3), std::stoi(giftKind));
    run.Tap(run.SlotRect(3).Centre());
    run.Frames(30);
    const std::string moneyLater = run.prefs().GetString("Money");
    const RgbImage later = run.Shot("10-mid-game");
    EXPECT_EQ(run.RunnersIn(track).size(), 2u);
    EXPECT_EQ(run.ItemsIn(board).size(), 4u);
    EXPECT_GT(std::stoll(moneyLater), std::stoll(moneyBefore) + 3 * 62);  // laps of the 2
    EXPECT_GT(DifferingPixels(paid, later, run.Screen(money)), 50);
    EXPECT_GT(DifferingPixels(paid, later, run.Screen(track)), 500);
    EXPECT_EQ(run.TextAt("LaneInfo/IncomeText"), "7.87/sec");

    // The reference picture for the README is this shot, when asked for.
    if (const char* keep = std::getenv("QV_UPDATE_DOCS_SCREENSHOT"); keep && *keep == '1') {
        EXPECT_TRUE(WritePng(later, std::string(QV_SOURCE_DIR) + "/docs/screenshot.png"));
    }
}

// The program itself: a scripted run under the dummy driver writes its screenshot and the
// store, and exits 0; without any display it says how to run it and exits 1.
TEST(DesktopProgram, ScriptedRunSavesAScreenshotAndTheStore) {
    TempDir dir("program");
    const std::string store = (dir.path / "data" / "profile.prefs").string();
    const std::string shots = (dir.path / "shots").string();
    const std::string cmd = std::string("SDL_VIDEODRIVER=dummy '") + QV_DESKTOP_PATH +
                            "' --store '" + store + "' --frames 30 --screenshot-dir '" + shots +
                            "' --width 360 --height 640 2>/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    EXPECT_TRUE(std::filesystem::exists(store));
    EXPECT_EQ(
        std::filesystem::status(dir.path / "data").permissions() & std::filesystem::perms::all,
        std::filesystem::perms::owner_all);
    EXPECT_TRUE(std::filesystem::exists(shots + "/frame-000030.png"));

    const std::string bare = std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER '") +
                             QV_DESKTOP_PATH + "' --store '" + store + "' 2>&1";
    FILE* p = ::popen(bare.c_str(), "r");
    ASSERT_TRUE(p);
    std::string out;
    char buf[256];
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    const int status = ::pclose(p);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(out.find("xvfb-run"), std::string::npos) << out;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;

    const std::string bad =
        std::string("SDL_VIDEODRIVER=dummy '") + QV_DESKTOP_PATH + "' --frames many 2>/dev/null";
    EXPECT_EQ(WEXITSTATUS(std::system(bad.c_str())), 2);
}

// A window as tall as a 19.5:9 phone shows the backdrop and the bars to its edges, not bars of
// black; the game underneath keeps its places, and a tap still finds the shop button.
TEST(GameScreenshot, ATallWindowIsFilledToItsEdges) {
    GameRun run;
    ASSERT_TRUE(run.host);
    run.PastTheCover();
    SDL_SetWindowSize(run.backend->window(), 540, 1170);
    run.Frames(2);
    const RgbImage img = run.Shot("51-tall-window");
    ASSERT_EQ(img.height, 1170);
    const Rect layout = run.box().Canvas();
    EXPECT_NEAR(layout.y, 105.0f, 1.0f);  // centred: (1170 - 960) / 2 above and below
    // The bars reach the window's edges, solid: not the letterbox's colour, and none of the
    // backdrop's pictures behind them shows through where they grow.
    const auto bar = [](Color c) { return c.r == 10 && c.g == 14 && c.b == 28; };
    const int grown = static_cast<int>(layout.y);
    EXPECT_EQ(CountPixels(img, {0, 0, 540, static_cast<float>(grown)}, bar), 540 * grown);
    EXPECT_EQ(CountPixels(img, {0, 1170.0f - grown, 540, static_cast<float>(grown)}, bar),
              540 * grown);
    run.Tap(run.engine().scene()->Find("BottomBar/ShopButton")->WorldRect().Centre());
    run.Frames(40);
    EXPECT_TRUE(run.engine().scene()->Find("Shop")->activeInHierarchy());
    run.Shot("51-tall-window-shop");
}

}  // namespace
}  // namespace qv
