#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "SdlRig.h"
#include "SdlTestSupport.h"
#include "platform/DrawList.h"
#include "platform/Engine.h"
#include "platform/GameHost.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Resources.h"
#include "platform/Scene.h"
#include "platform/Text.h"
#include "platform/present/ArtBook.h"
#include "platform/present/Letterbox.h"
#include "platform/sdl/TextCache.h"
#include "scenes/GameArt.h"

namespace qv {
namespace {

using namespace sdltest;

TEST(SdlRenderer, PaintsFillsTextsAndItemTilesInTheLetterboxedCanvas) {
    Rig rig(
        [](Scene& s) {
            Box(s, "Back", {0, 0, 1080, 1920})->AddComponent<Image>("", Color{30, 40, 60, 255});
            Box(s, "Red", {100, 100, 200, 200})->AddComponent<Image>("", Color{220, 30, 30, 255});
            Box(s, "Label", {100, 400, 880, 120})->AddComponent<Text>("Quorvane 123", 80.0f);
            Box(s, "Chick", {100, 700, 200, 200})->AddComponent<Image>("1");
            Box(s, "Hen", {400, 700, 200, 200})->AddComponent<Image>("3");
        },
        960, 540);  // landscape: the portrait canvas sits between bars
    ASSERT_TRUE(rig.host);
    RgbImage shot;
    rig.Frame(&shot);
    ASSERT_EQ(shot.width, 960);
    ASSERT_EQ(shot.height, 540);

    // Bars left and right of the canvas, the backdrop inside it.
    const Rect canvas = rig.backend->renderer().letterbox().Canvas();
    EXPECT_GT(canvas.x, 300.0f);
    const Color bar = PixelAt(shot, 5, 270);
    const Color back = PixelAt(shot, static_cast<int>(canvas.x + 5), 270);
    EXPECT_LT(bar.r + bar.g + bar.b, 70);
    EXPECT_EQ(back, (Color{30, 40, 60, 255}));

    const Rect red = rig.Screen({100, 100, 200, 200});
    const Color mid =
        PixelAt(shot, static_cast<int>(red.x + red.w / 2), static_cast<int>(red.y + red.h / 2));
    EXPECT_EQ(mid, (Color{220, 30, 30, 255}));

    // The label put light pixels on the backdrop.
    const int lit = CountPixels(shot, rig.Screen({100, 400, 880, 120}),
                                [](Color c) { return c.r > 200 && c.g > 200; });
    EXPECT_GT(lit, 50);

    // The item tiles show colour glyphs: many saturated pixels, not a flat fill.
    const int chick = CountPixels(shot, rig.Screen({100, 700, 200, 200}), Saturated);
    EXPECT_GT(chick, 500);
    EXPECT_TRUE(rig.backend->renderer().hasEmojiFont());
}

TEST(SdlRenderer, AnUnchangedFrameMakesNoNewTexturesAndAChangedLabelOne) {
    Text* label = nullptr;
    Rig rig([&](Scene& s) {
        Box(s, "Tile", {100, 700, 200, 200})->AddComponent<Image>("2");
        Box(s, "Grad", {0, 0, 1080, 600});  // gradient drawn by the probe below
        label = Box(s, "Money", {100, 400, 880, 120})->AddComponent<Text>("100", 64.0f);
        Box(s, "Still", {100, 520, 880, 120})->AddComponent<Text>("Shop", 64.0f);
    });
    ASSERT_TRUE(rig.host);
    rig.Frame();
    rig.Frame();
    const auto settled = rig.backend->renderer().stats();
    EXPECT_EQ(settled.textTextures, 2u);
    for (int i = 0; i < 30; ++i) rig.Frame();
    auto idle = rig.backend->renderer().stats();
    EXPECT_EQ(idle.textTextures, settled.textTextures);
    EXPECT_EQ(idle.pictureTextures, settled.pictureTextures);

    label->text = "101";
    rig.Frame();
    EXPECT_EQ(rig.backend->renderer().stats().textTextures, settled.textTextures + 1);
}

TEST(SdlRenderer, TilesShowTierGiftBoxAndVideoGiftApart) {
    const ArtBook book = GameArt::Palettes();
    EXPECT_EQ(book.Resolve("55").style, PictureArt::Style::GiftBox);
    EXPECT_EQ(book.Resolve("56").style, PictureArt::Style::VideoGift);
    EXPECT_EQ(book.Resolve("7").style, PictureArt::Style::Item);
    EXPECT_EQ(book.Resolve("7").tier, 0);
    EXPECT_EQ(book.Resolve("11").tier, 1);
    EXPECT_EQ(book.Resolve("era 3").style, PictureArt::Style::Era);
    EXPECT_EQ(book.Resolve("Background_2").number, 2);
    EXPECT_EQ(book.Resolve("shop").style, PictureArt::Style::None);
    EXPECT_EQ(book.Resolve("7x").style, PictureArt::Style::None);
    EXPECT_EQ(book.Resolve("ui-round-24").style, PictureArt::Style::Shape);
    EXPECT_EQ(book.Resolve("ui-round-24").corner, 24.0f);
    EXPECT_TRUE(book.Resolve("ui-pill").pill);
    EXPECT_EQ(book.Resolve("ui-round-").style, PictureArt::Style::None);
    EXPECT_EQ(book.Resolve("ui-round-0").style, PictureArt::Style::None);

    Rig rig([](Scene& s) {
        Box(s, "Gift", {100, 100, 300, 300})->AddComponent<Image>("55");
        Box(s, "Video", {500, 100, 300, 300})->AddComponent<Image>("56");
        Box(s, "Low", {100, 600, 300, 300})->AddComponent<Image>("2");
        Box(s, "High", {500, 600, 300, 300})->AddComponent<Image>("12");
    });
    ASSERT_TRUE(rig.host);
    RgbImage shot;
    rig.Frame(&shot);
    auto mean = [&](Rect canvas) {
        const Rect r = rig.Screen(canvas);
        long sum[3] = {0, 0, 0};
        int n = 0;
        CountPixels(shot, r, [&](Color c) {
            sum[0] += c.r, sum[1] += c.g, sum[2] += c.b, ++n;
            return true;
        });
        return Color{static_cast<std::uint8_t>(sum[0] / n), static_cast<std::uint8_t>(sum[1] / n),
                     static_cast<std::uint8_t>(sum[2] / n), 255};
    };
    auto distance = [](Color a, Color b) {
        return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
    };
    EXPECT_GT(distance(mean({100, 100, 300, 300}), mean({500, 100, 300, 300})), 120);
    // The bands (bottom fifth of a tile) carry the tier colour.
    EXPECT_GT(distance(mean({130, 840, 240, 30}), mean({530, 840, 240, 30})), 60);
}

// Kinds that are bought but never merged (the config's range from line 13 to line 15) are no
// step of the chain: their tiles carry no number in the band.
TEST(SdlRenderer, KindsOutsideTheChainHaveNoNumberInTheirBand) {
    Resources resources;
    resources.AddText("textFiles/config",
                      "a\nb\nc\nd\ne\nf\ntotalItem\n55\nvideoGiftNumber\n56\nk\nl\n"
                      "upgradeItemStartID\n51\nupgradeItemFinishID\n54\n");
    const ArtBook book = GameArt::FromResources(resources, nullptr);
    for (const char* kind : {"1", "50"}) EXPECT_TRUE(book.Resolve(kind).numbered) << kind;
    for (const char* kind : {"51", "54"}) {
        EXPECT_EQ(book.Resolve(kind).style, PictureArt::Style::Item) << kind;
        EXPECT_FALSE(book.Resolve(kind).numbered) << kind;
    }
    EXPECT_TRUE(ArtBook().Resolve("52").numbered);  // no config: every item is numbered
}

// Shapes take the image's colour, with the corners left showing what is behind; the same
// shape in two colours is two pictures.
TEST(SdlRenderer, ShapesArePaintedInTheirImagesColourWithRoundCorners) {
    Rig rig([](Scene& s) {
        Box(s, "Back", {0, 0, 1080, 1920})->AddComponent<Image>("", Color{0, 0, 0, 255});
        Box(s, "Red", {100, 100, 400, 200})
            ->AddComponent<Image>("ui-round-60", Color{220, 40, 40, 255});
        Box(s, "Blue", {100, 400, 400, 200})
            ->AddComponent<Image>("ui-round-60", Color{40, 40, 220, 255});
        Box(s, "Pill", {100, 700, 400, 100})
            ->AddComponent<Image>("ui-pill", Color{40, 220, 40, 128});
    });
    ASSERT_TRUE(rig.host);
    RgbImage shot;
    rig.Frame(&shot);
    auto at = [&](float x, float y) {
        const Rect p = rig.Screen({x, y, 0, 0});
        return PixelAt(shot, static_cast<int>(p.x), static_cast<int>(p.y));
    };
    EXPECT_EQ(at(300, 200), (Color{220, 40, 40, 255}));
    EXPECT_EQ(at(300, 500), (Color{40, 40, 220, 255}));
    EXPECT_EQ(at(104, 104), (Color{0, 0, 0, 255}));  // outside the round corner
    EXPECT_EQ(at(160, 104), (Color{220, 40, 40, 255}));
    const Color half = at(300, 750);  // half its green over black
    EXPECT_NEAR(half.g, 110, 4);
    EXPECT_EQ(at(106, 706), (Color{0, 0, 0, 255}));  // the pill's round end
}

// A tinted picture looks the same whether its tint is made into its picture (the first few
// tints) or applied as it is drawn (a picture whose tint keeps changing).
TEST(SdlRenderer, TintedPicturesDarkenTheirTileAndAFadeStopsMakingPictures) {
    Image* fading = nullptr;
    Rig rig([&](Scene& s) {
        Box(s, "Back", {0, 0, 1080, 1920})->AddComponent<Image>("", Color{0, 0, 0, 255});
        Box(s, "Plain", {100, 100, 300, 300})->AddComponent<Image>("2");
        Box(s, "Grey", {500, 100, 300, 300})->AddComponent<Image>("2", Color{128, 128, 128, 255});
        fading = Box(s, "Fade", {100, 600, 300, 300})->AddComponent<Image>("3");
    });
    ASSERT_TRUE(rig.host);
    RgbImage shot;
    rig.Frame(&shot);
    auto at = [&](float x, float y) {
        const Rect p = rig.Screen({x, y, 0, 0});
        return PixelAt(shot, static_cast<int>(p.x), static_cast<int>(p.y));
    };
    for (Vec2 p : {Vec2{130, 130}, Vec2{250, 370}, Vec2{250, 250}}) {
        const Color plain = at(p.x, p.y), grey = at(p.x + 400, p.y);
        EXPECT_NEAR(grey.r, plain.r / 2, 3) << p.x << "," << p.y;
        EXPECT_NEAR(grey.g, plain.g / 2, 3) << p.x << "," << p.y;
    }

    std::uint64_t made = rig.backend->renderer().stats().pictureTextures;
    std::uint64_t lastMade = made;
    for (int i = 1; i <= 20; ++i) {
        fading->color = {255, 255, 255, static_cast<std::uint8_t>(255 - i * 10)};
        lastMade = rig.backend->renderer().stats().pictureTextures;
        rig.Frame(&shot);
    }
    EXPECT_LE(rig.backend->renderer().stats().pictureTextures, made + 8);
    EXPECT_EQ(rig.backend->renderer().stats().pictureTextures, lastMade);  // no longer growing
    // Drawn at 55/255 over black, the fading tile's face (the same tier's as the plain one's)
    // is dim but there.
    const Color plain = at(160, 160), face = at(160, 660);
    EXPECT_NEAR(face.r, plain.r * 55 / 255, 4);
    EXPECT_NEAR(face.g, plain.g * 55 / 255, 4);
}

TEST(SdlRenderer, MissingFontsStillDrawNumberedTilesAndBlockLetters) {
    const SdlRenderer::FontPaths none{"/nonexistent/Sans.ttf", "/nonexistent/Emoji.ttf"};
    Rig rig(
        [](Scene& s) {
            Box(s, "Back", {0, 0, 1080, 1920})->AddComponent<Image>("", Color{0, 0, 0, 255});
            Box(s, "Label", {100, 400, 880, 120})->AddComponent<Text>("Money 42", 80.0f);
            Box(s, "Tile", {100, 700, 300, 300})->AddComponent<Image>("7");
        },
        540, 960, none);
    ASSERT_TRUE(rig.host);
    RgbImage shot;
    rig.Frame(&shot);
    EXPECT_TRUE(rig.host->log().Contains("Text font not found"));
    EXPECT_TRUE(rig.host->log().Contains("Emoji font not found"));
    EXPECT_FALSE(rig.backend->renderer().hasTextFont());
    const int letters =
        CountPixels(shot, rig.Screen({100, 400, 880, 120}), [](Color c) { return c.r > 200; });
    EXPECT_GT(letters, 100);
    // A tier-coloured tile with a dark number on its light face.
    const Rect tile = rig.Screen({100, 700, 300, 300});
    EXPECT_GT(CountPixels(shot, tile, Saturated), 1000);
    const Rect face = rig.Screen({160, 760, 180, 150});
    EXPECT_GT(CountPixels(shot, face, [](Color c) { return c.r + c.g + c.b < 400; }), 200);
}

TEST(SdlRenderer, MessageToastSitsAboveTheBottomBarInLargeWrappedText) {
    const std::string message =
        "Saved to /home/player/Pictures/Quorvane/Quorvane-20250114-093012.png";
    struct Size {
        int w, h;
    };
    std::vector<float> toastHeights;
    for (Size size : {Size{540, 960}, Size{1080, 1920}, Size{900, 900}}) {
        SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
        const Color back{70, 120, 90, 255}, bar{200, 170, 60, 255};
        Rig rig(
            [&](Scene& s) {
                Box(s, "Back", {0, 0, 1080, 1730})->AddComponent<Image>("", back);
                Box(s, "Bar", {0, 1730, 1080, 190})->AddComponent<Image>("", bar);
            },
            size.w, size.h);
        ASSERT_TRUE(rig.host);
        rig.Frame();
        rig.backend->RequestPaint();  // the same frame again, painted for the toast to go over
        rig.backend->PumpEvents();
        rig.host->Frame(1.0f / 60.0f);
        rig.backend->renderer().PaintMessage(message);
        RgbImage shot;
        ASSERT_TRUE(rig.backend->Capture(shot));
        KeepShot(shot, "MessageToast-" + std::to_string(size.w) + "x" + std::to_string(size.h));
        rig.backend->Present();
        const Letterbox& box = rig.backend->renderer().letterbox();

        // The bar is untouched (a row of tolerance for smoothing at the toast's edge).
        const Rect barScreen = rig.Screen({0, 1731, 1080, 189});
        EXPECT_EQ(CountPixels(shot, barScreen, [&](Color c) { return c != bar; }), 0);

        // The backing: dark pixels above the bar, over most of the canvas width.
        auto dark = [](Color c) { return c.r < 40 && c.g < 40 && c.b < 50; };
        auto lit = [](Color c) { return c.r > 200 && c.g > 200 && c.b > 200; };
        const Rect above = rig.Screen({0, 1200, 1080, 530});
        int top = shot.height, bottom = -1, left = shot.width, right = -1;
        for (int y = static_cast<int>(above.y); y < static_cast<int>(above.y + above.h); ++y)
            for (int x = static_cast<int>(above.x); x < static_cast<int>(above.x + above.w); ++x)
                if (dark(PixelAt(shot, x, y))) {
                    top = std::min(top, y), bottom = std::max(bottom, y);
                    left = std::min(left, x), right = std::max(right, x);
                }
        ASSERT_GE(bottom, 0) << "no toast backing";
        const float toastH = (bottom - top + 1) / box.scale;
        toastHeights.push_back(toastH);
        EXPECT_GT((right - left + 1) / box.scale, 600.0f);
        EXPECT_LT((bottom - box.offsetY) / box.scale, 1730.0f);
        // Rounded: the backing's corner shows the backdrop.
        EXPECT_FALSE(dark(PixelAt(shot, left, top)));
        EXPECT_TRUE(dark(PixelAt(shot, left + static_cast<int>(40 * box.scale), top + 2)));

        // The text: two or more lines, each at least 30 canvas px from top to bottom, all of it
        // inside the backing.
        std::vector<int> bands;
        int run = 0;
        for (int y = top; y <= bottom + 1; ++y) {
            const bool any =
                y <= bottom && CountPixels(shot,
                                           {static_cast<float>(left), static_cast<float>(y),
                                            static_cast<float>(right - left + 1), 1.0f},
                                           lit) > 0;
            if (any) {
                ++run;
            } else if (run > 0) {
                bands.push_back(run);
                run = 0;
            }
        }
        ASSERT_GE(bands.size(), 2u);
        for (int b : bands) EXPECT_GE(b / box.scale, 30.0f);
        const Rect outside = rig.Screen({0, 1100, 1080, 100});
        EXPECT_EQ(CountPixels(shot, outside, lit), 0);
    }
    // The same toast, in canvas units, whatever the window.
    for (float h : toastHeights) EXPECT_NEAR(h, toastHeights.front(), 8.0f);
}

}  // namespace
}  // namespace qv
