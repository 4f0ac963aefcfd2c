#pragma once

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/Math.h"
#include "platform/PngWriter.h"
#include "platform/RgbImage.h"
#include "platform/sdl/SdlBackend.h"

namespace qv::sdltest {

// Every SDL test runs without a display: SDL's dummy video driver and software renderer.
inline std::unique_ptr<SdlBackend> MakeBackend(
    int width = 540, int height = 960,
    SdlRenderer::FontPaths fonts = SdlRenderer::DefaultFontPaths()) {
    ::setenv("SDL_VIDEODRIVER", "dummy", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    SdlBackend::Options options;
    options.width = width;
    options.height = height;
    options.softwareRenderer = true;
    options.vsync = false;
    options.fonts = std::move(fonts);
    std::string error;
    auto backend = SdlBackend::Create(options, error);
    EXPECT_TRUE(backend) << error;
    return backend;
}

// A private scratch folder, removed with the object.
struct TempDir {
    std::filesystem::path path;
    explicit TempDir(const std::string& tag) {
        path = std::filesystem::temp_directory_path() /
               ("qv-sdl-" + tag + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

// With QV_TEST_SHOTS set to a folder, tests leave their pictures there to be looked at.
inline void KeepShot(const RgbImage& img, const std::string& name) {
    const char* dir = std::getenv("QV_TEST_SHOTS");
    if (dir && *dir) WritePng(img, std::string(dir) + "/" + name + ".png");
}

inline Color PixelAt(const RgbImage& img, int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(y) * img.width + x) * 3;
    return {img.rgb[i], img.rgb[i + 1], img.rgb[i + 2], 255};
}

// Pixels within a screen rectangle (clipped to the picture) for which `test` holds.
template <class Test>
int CountPixels(const RgbImage& img, Rect r, Test test) {
    int n = 0;
    const int x0 = std::max(0, static_cast<int>(r.x));
    const int y0 = std::max(0, static_cast<int>(r.y));
    const int x1 = std::min(img.width, static_cast<int>(r.x + r.w));
    const int y1 = std::min(img.height, static_cast<int>(r.y + r.h));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (test(PixelAt(img, x, y))) ++n;
    return n;
}

// Clearly coloured, not a shade of grey.
inline bool Saturated(Color c) {
    const int hi = std::max({c.r, c.g, c.b});
    const int lo = std::min({c.r, c.g, c.b});
    return hi - lo > 60;
}

inline int DifferingPixels(const RgbImage& a, const RgbImage& b, Rect r) {
    int n = 0;
    const int x0 = std::max(0, static_cast<int>(r.x));
    const int y0 = std::max(0, static_cast<int>(r.y));
    const int x1 = std::min(a.width, static_cast<int>(r.x + r.w));
    const int y1 = std::min(a.height, static_cast<int>(r.y + r.h));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const Color p = PixelAt(a, x, y), q = PixelAt(b, x, y);
            if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 30) ++n;
        }
    return n;
}

// Sends a left-button mouse event at window coordinates through SDL's own queue.
inline void PushMouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        e.motion.state = SDL_BUTTON_LMASK;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
        e.button.clicks = 1;
    }
    SDL_PushEvent(&e);
}

}  // namespace qv::sdltest
