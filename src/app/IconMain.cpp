// quorvane-icon: draws the web page's home-screen icons with the desktop renderer and the
// game's own art (the gift box tile on an era backdrop), so the icons look like the game.
//   quorvane-icon OUTDIR   writes OUTDIR/icon-192.png and OUTDIR/icon-512.png

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <string>

#include "platform/DrawList.h"
#include "platform/Log.h"
#include "platform/PngWriter.h"
#include "platform/RgbImage.h"
#include "platform/present/ArtBook.h"
#include "platform/sdl/SdlRenderer.h"
#include "scenes/GameArt.h"

namespace {

// The centre square of the canvas, where the icon is drawn at full size.
constexpr int kSide = 1080;
// (1920 - 1080) / 2 = 420, so the square covers rows 420 to 1499 of the canvas.
constexpr int kTop = (1920 - kSide) / 2;

// Area-averaged down to `size` pixels a side.
qv::RgbImage Shrink(const qv::RgbImage& square, int size) {
    qv::RgbImage out;
    out.width = out.height = size;
    out.rgb.resize(qv::RgbImage::ByteSize(size, size));
    // One step serves both axes, so the input must be as high as it is wide. From 1080 pixels it
    // is 5.625 for 192 and 2.109375 for 512; both are exact in a double, so the last block ends at
    // 1080.
    const double step = static_cast<double>(square.width) / size;
    for (int y = 0; y < size; ++y) {
        const int y0 = static_cast<int>(y * step), y1 = static_cast<int>((y + 1) * step);
        for (int x = 0; x < size; ++x) {
            // Each block ends where the next begins, so no source pixel is skipped or counted
            // twice: at 5.625, output column 0 averages columns 0 to 4 and column 1 averages 5 to
            // 10.
            const int x0 = static_cast<int>(x * step), x1 = static_cast<int>((x + 1) * step);
            unsigned long sum[3] = {0, 0, 0}, n = 0;
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx, ++n)
                    for (int c = 0; c < 3; ++c)
                        sum[c] +=
                            square.rgb[(static_cast<std::size_t>(sy) * square.width + sx) * 3 + c];
            // A block is empty when the output is larger than the input; its pixel turns black
            // instead of dividing by zero.
            for (int c = 0; c < 3; ++c)
                out.rgb[(static_cast<std::size_t>(y) * size + x) * 3 + c] =
                    static_cast<std::uint8_t>(n ? sum[c] / n : 0);
        }
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: quorvane-icon OUTDIR\n", stderr);
        return 2;
    }
    const std::string dir = argv[1];
    // No SDL subsystem is asked for: the software renderer draws into a surface in memory, without
    // a window or display.
    if (SDL_Init(0) != 0 || TTF_Init() != 0) {
        std::fprintf(stderr, "quorvane-icon: SDL could not start: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, 1080, 1920, 32, SDL_PIXELFORMAT_ARGB8888);
    // A failed surface leaves sdl null too, so one check covers both.
    SDL_Renderer* sdl = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!sdl) {
        std::fprintf(stderr, "quorvane-icon: no renderer: %s\n", SDL_GetError());
        return 1;
    }
    // Declared outside the block because the renderer gets its address and its lines are printed
    // after the block.
    qv::Log log;
    int status = 0;
    {
        qv::SdlRenderer renderer(sdl, &log);
        renderer.OpenFonts(qv::SdlRenderer::DefaultFontPaths());
        const qv::ArtBook art = qv::GameArt::Palettes();
        renderer.SetArt(art);
        renderer.SetOutputSize(1080, 1920);
        qv::DrawList list;
        const qv::PictureArt era = art.Era(1);
        list.Gradient({0, kTop, kSide, kSide}, era.top, era.bottom);
        // A margin of 120 on each side leaves 1080 - 240 = 840 pixels, centred on the gradient.
        list.Picture({120, kTop + 120.0f, kSide - 240, kSide - 240}, std::to_string(art.giftBox()),
                     {255, 255, 255, 255});
        renderer.Paint(list);

        qv::RgbImage square;
        square.width = square.height = kSide;
        square.rgb.resize(qv::RgbImage::ByteSize(kSide, kSide));
        const SDL_Rect area{0, kTop, kSide, kSide};
        // Rows are packed at kSide * 3 bytes, the layout Shrink's index arithmetic relies on;
        // padded rows would shift the picture.
        if (SDL_RenderReadPixels(sdl, &area, SDL_PIXELFORMAT_RGB24, square.rgb.data(), kSide * 3) !=
            0) {
            std::fprintf(stderr, "quorvane-icon: cannot read the picture: %s\n", SDL_GetError());
            status = 1;
        }
        for (int size : {192, 512}) {
            const std::string path = dir + "/icon-" + std::to_string(size) + ".png";
            // After a failed read or write the remaining sizes are skipped, but control still
            // reaches the cleanup.
            if (status == 0 && !qv::WritePng(Shrink(square, size), path)) {
                std::fprintf(stderr, "quorvane-icon: cannot write %s\n", path.c_str());
                status = 1;
            }
        }
    }
    for (const std::string& line : log.Lines()) std::fprintf(stderr, "%s\n", line.c_str());
    // The wrapper around sdl has already ended with its block; sdl itself goes before the surface
    // it draws on.
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
    TTF_Quit();
    SDL_Quit();
    return status;
}
