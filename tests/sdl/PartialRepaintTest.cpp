#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "GameRun.h"
#include "SdlTestSupport.h"
#include "platform/RgbImage.h"
#include "platform/sdl/SdlRenderer.h"

namespace qv {
namespace {

using namespace sdltest;

// A renderer of its own that paints every frame whole into a surface, the way the window
// would look without partial repaints.
struct FullPainter {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;
    std::unique_ptr<SdlRenderer> renderer;

    FullPainter(GameHost& host, int w, int h) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        sdl = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
        if (!sdl) return;
        renderer = std::make_unique<SdlRenderer>(sdl, nullptr);
        renderer->OpenFonts(SdlRenderer::DefaultFontPaths());
        renderer->SetArt(host.art());
        renderer->SetPictures(&host.resources());
        renderer->SetOutputSize(w, h);
    }
    ~FullPainter() {
        renderer.reset();
        if (sdl) SDL_DestroyRenderer(sdl);
        if (surface) SDL_FreeSurface(surface);
    }
    RgbImage Paint(const DrawList& list) {
        renderer->Paint(list);
        RgbImage img;
        img.width = surface->w;
        img.height = surface->h;
        img.rgb.resize(RgbImage::ByteSize(img.width, img.height));
        SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_RGB24, img.rgb.data(), img.width * 3);
        return img;
    }
};

int Differing(const RgbImage& a, const RgbImage& b) {
    if (a.width != b.width || a.height != b.height) return a.width * a.height + 1;
    int n = 0;
    for (std::size_t i = 0; i < a.rgb.size(); i += 3)
        if (a.rgb[i] != b.rgb[i] || a.rgb[i + 1] != b.rgb[i + 1] || a.rgb[i + 2] != b.rgb[i + 2])
            ++n;
    return n;
}

// A returning player's board: runners sent round the track, the air gift drifting over it,
// a gift box falling and opening, money and level text changing. Each frame the window is
// painted only where it changed; it must show what a full paint of the frame shows.
void PlayAndCompare(int width, int height) {
    GameRun run;
    ASSERT_TRUE(run.host);
    ASSERT_TRUE(run.RestartWith([](PrefStore& p) {
        p.SetInt("FirstStart", 1);
        p.SetInt("Tutorial", 1);
        p.SetInt("BinHint", 1);
        p.SetInt("activeSlot", 5);
        p.SetInt("SlotNumber", 3);
        p.SetInt("1", 4);
        p.SetInt("2", 1);
        p.SetString("Money", "300");
    }));
    if (width != 540 || height != 960) {
        SDL_SetWindowSize(run.backend->window(), width, height);
        run.backend->PumpEvents();
        run.host->Frame(1.0f / 60.0f);
        run.backend->Present();
    }
    FullPainter full(*run.host, width, height);
    ASSERT_TRUE(full.renderer);

    int compared = 0, worst = 0;
    std::uint64_t painted = run.backend->presentedFrames();
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            run.backend->PumpEvents();
            const std::uint64_t skipped = run.backend->skippedFrames();
            run.host->Frame(1.0f / 60.0f);
            if (run.backend->skippedFrames() != skipped) {
                run.backend->Present();
                continue;  // unchanged: a capture would paint it whole
            }
            RgbImage window;
            ASSERT_TRUE(run.backend->Capture(window));
            ASSERT_EQ(window.height, height);
            run.backend->Present();
            ++painted;
            // The full painter paints every frame the window does, so both make the same
            // pictures of the same sizes and tints as they go.
            const RgbImage whole = full.Paint(run.engine().drawList());
            const int d = Differing(window, whole);
            if (d != 0 && worst == 0) {
                KeepShot(window, "partial-repaint-window");
                KeepShot(whole, "partial-repaint-full");
            }
            worst = std::max(worst, d);
            ++compared;
        }
    };
    auto mouse = [&](Uint32 type, Vec2 canvas) {
        run.Mouse(type, canvas);
        frames(3);
    };
    const Vec2 track = run.RectOf("Track/RunLane").Centre();
    for (int slot = 1; slot <= 3; ++slot) {
        const Vec2 from = run.SlotRect(slot).Centre();
        mouse(SDL_MOUSEBUTTONDOWN, from);
        for (int k = 1; k <= 6; ++k)
            mouse(SDL_MOUSEMOTION,
                  {from.x + (track.x - from.x) * k / 6.0f, from.y + (track.y - from.y) * k / 6.0f});
        mouse(SDL_MOUSEBUTTONUP, track);
    }
    EXPECT_EQ(run.TextAt("LaneInfo/RunCountText"), "3/3");
    frames(60 * 20);  // past the gift box's fall at 15 s, the air gift's flight and rest
    run.Tap(run.SlotRect(1).Centre());  // the box opens
    frames(120);

    EXPECT_EQ(worst, 0) << "pixels differing in the worst of " << compared << " frames";
    EXPECT_GT(compared, 1000);
    // Nearly every frame was a partial one (a few are whole: the first, a lap's big changes).
    EXPECT_GT(run.backend->partialFrames(), static_cast<std::uint64_t>(compared) * 9 / 10);
    EXPECT_GE(painted, static_cast<std::uint64_t>(compared));
}

TEST(PartialRepaint, GivesTheSamePixelsAsAFullPaintFrameAfterFrame) {
    PlayAndCompare(540, 960);
}

// A tall window shows canvas above and below the layout, where the bars and covers reach.
TEST(PartialRepaint, GivesTheSamePixelsOnATallWindow) {
    PlayAndCompare(540, 1170);
}

}  // namespace
}  // namespace qv
