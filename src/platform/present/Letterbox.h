#pragma once

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/Engine.h"
#include "platform/Math.h"

namespace qv {

// A rectangle of whole output pixels.
struct PixelRect {
    int x, y, w, h;
};

// The output pixels whose centres a rectangle of output coordinates covers.
inline PixelRect SnapToPixels(Rect r) {
    const int x0 = static_cast<int>(std::lround(r.x));
    const int y0 = static_cast<int>(std::lround(r.y));
    const int x1 = static_cast<int>(std::lround(r.x + r.w));
    const int y1 = static_cast<int>(std::lround(r.y + r.h));
    return {x0, y0, x1 - x0, y1 - y0};
}

// Where the portrait canvas sits in a window's pixels: the 1080x1920 layout scaled to fit whole
// inside the safe area (the window less what a notch or a home bar covers), centred in it.
// A window wider than the layout has bars at the sides. One taller than the layout shows the
// canvas above and below it (Span), which the game fills with what reaches for the screen's
// edges; the layout itself, and so everything touchable or readable, stays in the safe area.
struct Letterbox {
    // Output pixels along each edge that the system covers.
    struct Insets {
        float top = 0.0f, right = 0.0f, bottom = 0.0f, left = 0.0f;
        friend bool operator==(const Insets&, const Insets&) = default;
    };

    float scale = 0.5f;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    int outputWidth = 540;
    int outputHeight = 960;
    Insets insets;

    static Letterbox Fit(int width, int height) { return Fit(width, height, Insets{}); }
    static Letterbox Fit(int width, int height, Insets safe) {
        Letterbox b;
        b.outputWidth = std::max(width, 1);
        b.outputHeight = std::max(height, 1);
        // Insets that leave no room at all are not believed.
        const float safeW = b.outputWidth - safe.left - safe.right;
        const float safeH = b.outputHeight - safe.top - safe.bottom;
        if (safeW < 1.0f || safeH < 1.0f || safe.top < 0 || safe.right < 0 || safe.bottom < 0 ||
            safe.left < 0)
            safe = {};
        b.insets = safe;
        const float w = b.outputWidth - safe.left - safe.right;
        const float h = b.outputHeight - safe.top - safe.bottom;
        b.scale = std::min(w / Engine::kCanvasWidth, h / Engine::kCanvasHeight);
        b.offsetX = safe.left + std::floor((w - Engine::kCanvasWidth * b.scale) * 0.5f);
        b.offsetY = safe.top + std::floor((h - Engine::kCanvasHeight * b.scale) * 0.5f);
        return b;
    }

    // The window's top and bottom edges in canvas y.
    Engine::ScreenSpan Span() const { return {-offsetY / scale, (outputHeight - offsetY) / scale}; }
    // What the window shows of the canvas: the layout's width, the window's height.
    Rect View() const {
        const Engine::ScreenSpan s = Span();
        return {0.0f, s.top, Engine::kCanvasWidth, s.bottom - s.top};
    }
    Rect ViewOnScreen() const { return ToScreen(View()); }
    bool Shows(Vec2 canvas) const { return View().Contains(canvas); }
    Vec2 ClampToView(Vec2 canvas) const {
        const Rect v = View();
        return {std::clamp(canvas.x, v.x, v.x + v.w - 1.0f),
                std::clamp(canvas.y, v.y, v.y + v.h - 1.0f)};
    }

    // The canvas rectangle in output pixels.
    Rect Canvas() const {
        return {offsetX, offsetY, Engine::kCanvasWidth * scale, Engine::kCanvasHeight * scale};
    }
    Rect ToScreen(Rect r) const {
        return {offsetX + r.x * scale, offsetY + r.y * scale, r.w * scale, r.h * scale};
    }
    // A damaged canvas rectangle as the output pixels to repaint: outward to whole pixels, one
    // more for what rounding puts on an edge, within what the window shows; none if it misses.
    std::optional<PixelRect> DamagedPixels(Rect r) const {
        const PixelRect view = SnapToPixels(ViewOnScreen());
        const Rect s = ToScreen(r);
        const int x0 = std::max(view.x, static_cast<int>(std::floor(s.x)) - 1);
        const int y0 = std::max(view.y, static_cast<int>(std::floor(s.y)) - 1);
        const int x1 = std::min(view.x + view.w, static_cast<int>(std::ceil(s.x + s.w)) + 1);
        const int y1 = std::min(view.y + view.h, static_cast<int>(std::ceil(s.y + s.h)) + 1);
        if (x1 <= x0 || y1 <= y0) return std::nullopt;
        return PixelRect{x0, y0, x1 - x0, y1 - y0};
    }
    Vec2 ToCanvas(Vec2 screen) const {
        return {(screen.x - offsetX) / scale, (screen.y - offsetY) / scale};
    }
    static bool InsideCanvas(Vec2 canvas) {
        return canvas.x >= 0.0f && canvas.y >= 0.0f && canvas.x < Engine::kCanvasWidth &&
               canvas.y < Engine::kCanvasHeight;
    }
    static Vec2 ClampToCanvas(Vec2 canvas) {
        return {std::clamp(canvas.x, 0.0f, Engine::kCanvasWidth - 1.0f),
                std::clamp(canvas.y, 0.0f, Engine::kCanvasHeight - 1.0f)};
    }
};

}  // namespace qv
