#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "SdlTestSupport.h"
#include "platform/present/Letterbox.h"

namespace qv {
namespace {

using namespace sdltest;

TEST(Letterbox, KeepsThePortraitCanvasWholeAndCentredInAnyWindow) {
    struct Case {
        int w, h;
        float scale;
    } cases[] = {{540, 960, 0.5f},
                 {1080, 1920, 1.0f},
                 {1920, 1080, 0.5625f},
                 {600, 1400, 600 / 1080.0f},
                 {300, 300, 300 / 1920.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        const Letterbox b = Letterbox::Fit(c.w, c.h);
        EXPECT_FLOAT_EQ(b.scale, c.scale);
        const Rect canvas = b.Canvas();
        EXPECT_GE(canvas.x, 0.0f);
        EXPECT_GE(canvas.y, 0.0f);
        EXPECT_LE(canvas.x + canvas.w, c.w + 0.01f);
        EXPECT_LE(canvas.y + canvas.h, c.h + 0.01f);
        EXPECT_NEAR(canvas.x * 2 + canvas.w, c.w, 1.5f);  // centred, to the pixel
        EXPECT_NEAR(canvas.y * 2 + canvas.h, c.h, 1.5f);
        const Vec2 p =
            b.ToCanvas({b.ToScreen({300, 1500, 0, 0}).x, b.ToScreen({300, 1500, 0, 0}).y});
        EXPECT_NEAR(p.x, 300.0f, 0.01f);
        EXPECT_NEAR(p.y, 1500.0f, 0.01f);
    }
}

// A phone taller than the layout, with or without a notch and a home bar: the layout stays whole
// inside the safe area, and the span the game draws covers the whole screen.
TEST(Letterbox, ATallScreenShowsTheCanvasAboveAndBelowWithTheLayoutInsideTheSafeArea) {
    struct Case {
        int w, h;
        Letterbox::Insets safe;
        float scale;
    } cases[] = {{1170, 2532, {}, 1170 / 1080.0f},                // 390 x 844 at 3
                 {1170, 2532, {141, 0, 102, 0}, 1170 / 1080.0f},  // with a notch and a home bar
                 {1082, 2379, {}, 1082 / 1080.0f},                // 412 x 915 at 2.625
                 {1080, 1920, {100, 0, 0, 0}, 1820 / 1920.0f},    // insets that cost scale
                 {540, 960, {}, 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " top inset " +
                     std::to_string(c.safe.top));
        const Letterbox b = Letterbox::Fit(c.w, c.h, c.safe);
        EXPECT_FLOAT_EQ(b.scale, c.scale);
        const Rect layout = b.Canvas();
        EXPECT_GE(layout.y, c.safe.top);
        EXPECT_LE(layout.y + layout.h, c.h - c.safe.bottom + 0.01f);
        const Rect view = b.ViewOnScreen();
        EXPECT_NEAR(view.y, 0.0f, 0.01f);
        EXPECT_NEAR(view.y + view.h, static_cast<float>(c.h), 0.01f);
        const Engine::ScreenSpan span = b.Span();
        EXPECT_LE(span.top, 0.0f);
        EXPECT_GE(span.bottom, Engine::kCanvasHeight);
        // The top and bottom rows of the window are inside what the game is asked to draw.
        EXPECT_TRUE(b.Shows(b.ToCanvas({c.w * 0.5f, 0.5f})));
        EXPECT_TRUE(b.Shows(b.ToCanvas({c.w * 0.5f, c.h - 0.5f})));
    }
    // 390 x 844: 209 canvas pixels above the layout and as many below.
    const Engine::ScreenSpan phone = Letterbox::Fit(1170, 2532).Span();
    EXPECT_NEAR(phone.top, -208.6f, 0.1f);
    EXPECT_NEAR(phone.bottom, 2128.6f, 0.1f);
    // Insets that leave no room are not believed.
    EXPECT_FLOAT_EQ(Letterbox::Fit(540, 960, {600, 0, 600, 0}).scale, 0.5f);
}

}  // namespace
}  // namespace qv
