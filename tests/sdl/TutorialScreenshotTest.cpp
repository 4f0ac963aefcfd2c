#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "GameRun.h"
#include "SdlTestSupport.h"
#include "platform/DrawList.h"

namespace qv {
namespace {

using namespace sdltest;

bool Cream(Color p) {
    return p.r > 225 && p.g > 215 && p.b > 190;
}

// The mean of red, green and blue over a screen rectangle.
double Brightness(const RgbImage& img, Rect r) {
    double sum = 0.0;
    int n = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.h); ++y)
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.w); ++x, ++n) {
            const Color c = PixelAt(img, x, y);
            sum += (c.r + c.g + c.b) / 3.0;
        }
    return n ? sum / n : 0.0;
}

// A new player's first minutes: the guide's greeting, then the merge step with its hand.
TEST(TutorialScreenshot, TheGuideSpeaksAndAHandShowsTheMerge) {
    GameRun run;
    ASSERT_TRUE(run.host);
    run.PastTheCover();
    const RgbImage hello = run.Shot("40-tutorial-hello");
    const Rect card = run.RectOf("Tutorial/CaveMan 0");
    EXPECT_GT(CountPixels(hello, run.Screen(card), Cream), 40000);
    EXPECT_EQ(run.TextAt("Tutorial/CaveMan 0/Speech").rfind("Hello", 0), 0u);

    run.Tap(run.RectOf("Tutorial/CaveMan 0/Ok").Centre());
    run.Tap(run.RectOf("Tutorial/CaveMan 1/Ok").Centre());
    run.Tap(run.RectOf("QuickBuy").Centre());
    run.Frames(3);
    ASSERT_EQ(run.prefs().GetInt("1"), 2);
    run.Tap(run.RectOf("Tutorial/CaveMan 2/Ok").Centre());
    run.Frames(20);  // the hand is on its way from one snail to the other
    const RgbImage merge = run.Shot("41-tutorial-merge-hand");
    EXPECT_EQ(run.TextAt("Tutorial/Step 2/Banner/Label"), "Drag one onto its twin");
    const DrawCommand* hand = nullptr;
    for (const DrawCommand& c : run.engine().drawList().commands())
        if (c.kind == DrawCommand::Kind::Picture && c.picture.rfind("glyph-", 0) == 0) hand = &c;
    ASSERT_NE(hand, nullptr);
    EXPECT_GT(CountPixels(merge, run.Screen(hand->rect), Saturated), 400);
    // Round the two snails the screen stays as it was; further out it is dimmed a little.
    const Rect far = run.Screen(run.RectOf("BottomBar/Trash"));
    EXPECT_LT(Brightness(merge, far), Brightness(hello, far) * 0.8);
    const Rect near = run.Screen(run.SlotRect(0));
    EXPECT_NEAR(Brightness(merge, near), Brightness(hello, near), 25.0);
}

bool Overlap(Rect a, Rect b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// The pointing hands drawn in the last frame.
std::vector<Rect> Hands(GameRun& run) {
    std::vector<Rect> found;
    for (const DrawCommand& c : run.engine().drawList().commands())
        if (c.kind == DrawCommand::Kind::Picture && c.picture == "glyph-\xF0\x9F\x91\x86")
            found.push_back(c.rect);
    return found;
}

// Texts drawn in the last frame that reach into `area`, other than those inside `own`.
std::vector<std::string> TextsUnder(GameRun& run, Rect area, Rect own) {
    std::vector<std::string> found;
    for (const DrawCommand& c : run.engine().drawList().commands())
        if (c.kind == DrawCommand::Kind::Text && Overlap(c.rect, area) &&
            !(c.rect.x >= own.x && c.rect.x + c.rect.w <= own.x + own.w && c.rect.y >= own.y &&
              c.rect.y + c.rect.h <= own.y + own.h))
            found.emplace_back(c.text);
    return found;
}

// The skip control sits where it hides no text and no control, at the greeting and at an
// instruction; a late tap on the gift box brings a detour that asks for what the board can do;
// the call-back step points at the runner on the track.
TEST(TutorialScreenshot, TheSkipControlCoversNothingAndAStrandedStepTakesADetour) {
    GameRun run;
    ASSERT_TRUE(run.host);
    run.PastTheCover();
    const Rect skip = run.RectOf("SkipTutorial");
    run.Shot("42-tutorial-skip-at-hello");
    EXPECT_EQ(TextsUnder(run, skip, skip), std::vector<std::string>{});
    for (const char* control : {"Tutorial/CaveMan 0/Ok", "QuickBuy", "DoubleSpeed",
                                "BottomBar/Trash", "Tutorial/Step 1/Banner"})
        EXPECT_FALSE(Overlap(skip, run.RectOf(control))) << control;
    for (int i = 0; i < 6; ++i) EXPECT_FALSE(Overlap(skip, run.SlotRect(i))) << i;

    run.Tap(run.RectOf("Tutorial/CaveMan 0/Ok").Centre());
    run.Tap(run.RectOf("Tutorial/CaveMan 1/Ok").Centre());
    run.Shot("43-tutorial-skip-at-step");
    EXPECT_EQ(TextsUnder(run, skip, skip), std::vector<std::string>{});
    run.Tap(run.RectOf("QuickBuy").Centre());
    run.Frames(3);
    run.Tap(run.RectOf("Tutorial/CaveMan 2/Ok").Centre());
    run.Drag(run.SlotRect(1).Centre(), run.SlotRect(0).Centre());
    run.Frames(3);
    run.Tap(run.RectOf("Tutorial/CaveMan 3/Ok").Centre());
    run.Drag(run.SlotRect(0).Centre(), run.RectOf("Track/RunLane").Centre());
    run.Frames(3);
    ASSERT_EQ(run.prefs().GetInt("TutorialGift"), 1);

    // The box opened six seconds on holds a snail: the guide asks for another.
    run.Wait(6.0f);
    run.Tap(run.SlotRect(1).Centre());
    run.Frames(3);
    ASSERT_EQ(run.prefs().GetInt("1"), 1);
    const RgbImage buy = run.Shot("44-tutorial-detour-buy");
    EXPECT_EQ(run.TextAt("Tutorial/Detour 0/Banner/Label"), "Tap Quick buy for another snail");
    EXPECT_FALSE(run.engine().scene()->Find("Tutorial/Step 4")->activeInHierarchy());
    // Round Quick buy the screen stays bright; the board is dimmed.
    const Rect quick = run.Screen(run.RectOf("QuickBuy"));
    const Rect board = run.Screen(run.SlotRect(4));
    EXPECT_GT(Brightness(buy, quick), Brightness(buy, board));
    // Its hand taps Quick buy.
    ASSERT_EQ(Hands(run).size(), 1u);
    EXPECT_TRUE(Overlap(Hands(run)[0], run.RectOf("QuickBuy")));

    run.Tap(run.RectOf("QuickBuy").Centre());
    run.Frames(20);  // the hand is on its way from the new snail to the other
    run.Shot("45-tutorial-detour-merge");
    ASSERT_EQ(Hands(run).size(), 1u);
    EXPECT_TRUE(Overlap(
        Hands(run)[0],
        Rect{run.SlotRect(1).x, run.SlotRect(1).y,
             run.SlotRect(2).x + run.SlotRect(2).w - run.SlotRect(1).x, run.SlotRect(1).h}));
    EXPECT_EQ(run.TextAt("Tutorial/Detour 1/Banner/Label"), "Drag a snail onto the other snail");
    EXPECT_TRUE(run.engine().scene()->Find("Tutorial/Detour 1")->activeInHierarchy());

    // Merged, the two tortoises bring the call-back step: its hand taps the runner on the
    // track, and a tap there calls it back.
    run.Drag(run.SlotRect(2).Centre(), run.SlotRect(1).Centre());
    run.Frames(3);
    ASSERT_EQ(run.prefs().GetInt("2"), 2);
    run.Tap(run.RectOf("Tutorial/CaveMan 4/Ok").Centre());
    run.Frames(10);
    run.Shot("49-tutorial-call-back-runner");
    const Rect runner = run.RectOf("Track/Runners/Runner 2-0");
    ASSERT_EQ(Hands(run).size(), 1u);
    EXPECT_TRUE(Overlap(Hands(run)[0], runner));
    run.Tap(runner.Centre());
    run.Frames(3);
    EXPECT_EQ(run.prefs().GetInt("Locker0"), 0);
    EXPECT_TRUE(run.engine().scene()->Find("Tutorial/Step 2")->activeInHierarchy());
}

// The first full board: the guide's line about the Bin, a hand carrying an item to the Bin, and
// the board and the Bin left in sight.
TEST(TutorialScreenshot, TheFirstFullBoardBringsTheGuidesLineAboutTheBin) {
    GameRun run;
    ASSERT_TRUE(run.host);
    ASSERT_TRUE(run.RestartWith([](PrefStore& p) {
        p.SetInt("FirstStart", 1);
        p.SetInt("1", 6);
        p.SetString("Money", "500");
    }));
    run.Frames(20);
    const RgbImage line = run.Shot("46-bin-hint");
    ASSERT_TRUE(run.engine().scene()->Find("BinHint/Line")->activeInHierarchy());
    const Rect card = run.RectOf("BinHint/Line/Card");
    EXPECT_GT(CountPixels(line, run.Screen(card), Cream), 40000);
    EXPECT_EQ(run.TextAt("BinHint/Line/Card/Speech").find("Bin") != std::string::npos, true);
    for (int i = 0; i < 6; ++i) EXPECT_FALSE(Overlap(card, run.SlotRect(i))) << i;
    EXPECT_FALSE(Overlap(card, run.RectOf("BottomBar/Trash")));
    EXPECT_FALSE(Overlap(card, run.RectOf("QuickBuy")));

    run.Tap(run.RectOf("BinHint/Line/Card/Ok").Centre());
    run.Frames(2);
    EXPECT_FALSE(run.engine().scene()->Find("BinHint/Line")->activeInHierarchy());
    const RgbImage after = run.Shot("47-bin-hint-read");
    EXPECT_LT(CountPixels(after, run.Screen(card), Cream), 20000);

    // A board grown to four rows leaves no room below it: the line goes over the lane's row and
    // the board's first row, and the track, the rest of the board and the Bin stay in sight.
    ASSERT_TRUE(run.RestartWith([](PrefStore& p) {
        p.SetInt("BinHint", 0);
        p.SetInt("activeSlot", 11);
        p.SetInt("1", 12);
    }));
    run.Frames(20);
    const RgbImage grown = run.Shot("48-bin-hint-grown-board");
    const Rect over = run.RectOf("BinHint/Line/Card");
    ASSERT_TRUE(run.engine().scene()->Find("BinHint/Line")->activeInHierarchy());
    EXPECT_GT(CountPixels(grown, run.Screen(over), Cream), 40000);
    for (int i = 3; i < 12; ++i) EXPECT_FALSE(Overlap(over, run.SlotRect(i))) << i;
    EXPECT_FALSE(Overlap(over, run.RectOf("Track")));
    EXPECT_FALSE(Overlap(over, run.RectOf("BottomBar/Trash")));
    for (const Rect& hand : Hands(run)) EXPECT_FALSE(Overlap(over, hand));
}

}  // namespace
}  // namespace qv
