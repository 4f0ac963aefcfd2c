#pragma once

#include <algorithm>
#include <cmath>

#include "platform/Engine.h"
#include "platform/Math.h"

namespace qv {

// Where the portrait canvas sits in a window's pixels: scaled to fit whole, centred, with
// bars on the two sides that are too long. A landscape window keeps the portrait canvas.
struct Letterbox {
    float scale = 0.5f;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    int outputWidth = 540;
    int outputHeight = 960;

    static Letterbox Fit(int width, int height) {
        Letterbox b;
        b.outputWidth = std::max(width, 1);
        b.outputHeight = std::max(height, 1);
        b.scale = std::min(static_cast<float>(b.outputWidth) / Engine::kCanvasWidth,
                           static_cast<float>(b.outputHeight) / Engine::kCanvasHeight);
        b.offsetX = std::floor((b.outputWidth - Engine::kCanvasWidth * b.scale) * 0.5f);
        b.offsetY = std::floor((b.outputHeight - Engine::kCanvasHeight * b.scale) * 0.5f);
        return b;
    }

    // The canvas rectangle in output pixels.
    Rect Canvas() const {
        return {offsetX, offsetY, Engine::kCanvasWidth * scale, Engine::kCanvasHeight * scale};
    }
    Rect ToScreen(Rect r) const {
        return {offsetX + r.x * scale, offsetY + r.y * scale, r.w * scale, r.h * scale};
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
