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

}  // namespace
}  // namespace qv
