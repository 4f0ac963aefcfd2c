#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "SdlTestSupport.h"
#include "platform/GameHost.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Scene.h"
#include "platform/present/ArtBook.h"
#include "scenes/GameArt.h"

namespace qv {
namespace {

using namespace sdltest;

constexpr int kEras = GameArt::kEraLooks;

struct Look {
    Color top, bottom;
    std::array<int, 3> glyphPixels;  // in each decoration's box, pixels unlike the gradient
};

Color Mean(const RgbImage& img, Rect r) {
    long sum[3] = {0, 0, 0};
    long n = 0;
    CountPixels(img, r, [&](Color c) {
        sum[0] += c.r, sum[1] += c.g, sum[2] += c.b, ++n;
        return true;
    });
    if (n == 0) return {};
    return {static_cast<std::uint8_t>(sum[0] / n), static_cast<std::uint8_t>(sum[1] / n),
            static_cast<std::uint8_t>(sum[2] / n), 255};
}

int Difference(Color a, Color b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

// The gradient runs top to bottom, so without a glyph a pixel matches its mirror image across
// the middle of the screen; the decorations are placed so that their mirror is bare.
int GlyphPixels(const RgbImage& img, float cx, float cy, float size) {
    const int half = static_cast<int>(size * img.width / 2);
    const int x0 = static_cast<int>(cx * img.width), y0 = static_cast<int>(cy * img.height);
    int n = 0;
    for (int y = std::max(0, y0 - half); y < std::min(img.height, y0 + half); ++y)
        for (int x = std::max(0, x0 - half); x < std::min(img.width, x0 + half); ++x)
            if (Difference(PixelAt(img, x, y), PixelAt(img, img.width - 1 - x, y)) > 24) ++n;
    return n;
}

// Every era of the level tables has a backdrop of its own: its own gradient, and its glyphs
// drawn over it (a glyph the emoji font lacks would leave its place bare).
TEST(EraLooks, ThirteenErasEachWithTheirOwnGradientAndGlyphs) {
    auto backend = MakeBackend(540, 960);
    ASSERT_TRUE(backend);
    ASSERT_EQ(GameArt::Palettes().eraLooks(), kEras);
    int era = 1;
    GameHost host({}, backend->services(), [&era](GameHost& h) {
        h.art() = GameArt::Palettes();
        h.engine().RegisterScene(0, "era", [&era](Scene& s) {
            GameObject* o = s.CreateObject("Backdrop");
            o->rect.anchor = {0, 0};
            o->rect.pivot = {0, 0};
            o->rect.size = {1080, 1920};
            o->AddComponent<Image>("era " + std::to_string(era));
        });
    });
    host.log().SetEcho(false);
    std::vector<Look> looks;
    for (era = 1; era <= kEras + 1; ++era) {
        ASSERT_TRUE(host.Start("era"));
        backend->Attach(host);
        backend->PumpEvents();
        host.Frame(1.0f / 60.0f);
        RgbImage shot;
        ASSERT_TRUE(backend->Capture(shot));
        backend->Present();
        KeepShot(shot, "era-" + std::to_string(era));
        const float w = static_cast<float>(shot.width), h = static_cast<float>(shot.height);
        looks.push_back(
            {Mean(shot, {w * 0.4f, 0, w * 0.2f, h * 0.05f}),
             Mean(shot, {w * 0.4f, h * 0.95f, w * 0.2f, h * 0.05f}),
             {GlyphPixels(shot, 0.18f, 0.16f, 0.30f), GlyphPixels(shot, 0.80f, 0.46f, 0.36f),
              GlyphPixels(shot, 0.28f, 0.80f, 0.28f)}});
    }
    ASSERT_TRUE(backend->renderer().hasEmojiFont());
    for (int a = 0; a < kEras; ++a) {
        for (int g = 0; g < 3; ++g)
            EXPECT_GT(looks[a].glyphPixels[g], 1500) << "era " << a + 1 << " glyph " << g;
        for (int b = a + 1; b < kEras; ++b)
            EXPECT_GT(Difference(looks[a].top, looks[b].top) +
                          Difference(looks[a].bottom, looks[b].bottom),
                      120)
                << "eras " << a + 1 << " and " << b + 1;
    }
    // Past the last era the looks go round again.
    EXPECT_LT(Difference(looks[kEras].top, looks[0].top), 4);
}

}  // namespace
}  // namespace qv
