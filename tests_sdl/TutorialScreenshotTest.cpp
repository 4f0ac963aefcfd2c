#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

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

}  // namespace
}  // namespace qv
