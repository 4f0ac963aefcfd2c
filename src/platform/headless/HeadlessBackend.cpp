/*
 * Hands out the fake services and, on Capture, paints the attached host's draw list into an RGB
 * image in software. Commands run in order over a black picture: a clip limits the commands after
 * it, pictures with pixels go through PaintPixels, text is skipped, and the rest become flat or
 * gradient rectangles laid on with Blend. Canvas coordinates are scaled to the screen separately
 * across and down. Attach has to come first, since Capture returns false without a host.
 */
#include "platform/headless/HeadlessBackend.h"

#include <algorithm>
#include <cmath>

#include "platform/DrawList.h"
#include "platform/Engine.h"
#include "platform/Resources.h"
#include "platform/RgbImage.h"
#include "platform/RgbaImage.h"

namespace qv {

HeadlessBackend::HeadlessBackend() = default;

BackendServices HeadlessBackend::services() {
    // The pointers lead to this object's own members, so it has to outlive whoever uses them.
    return {&ads, &rest, &share, this, &audio, &clipboard, &deflate};
}

std::uint32_t HeadlessBackend::PictureColour(std::string_view name) {
    std::uint32_t h = 2166136261u;  // FNV-1a
    // The cast matters where char is signed: bytes above 127 would otherwise spread ones over the
    // upper bits.
    for (char c : name) h = (h ^ static_cast<std::uint8_t>(c)) * 16777619u;
    return h & 0xFFFFFFu;
}

namespace {
// Integer mix by alpha, rounded down: 200 over 100 at alpha 128 gives (25600 + 12700) / 255 = 150.
// Alpha 255 replaces the pixel and 0 leaves it as it was.
void Blend(std::uint8_t* px, Color c) {
    const unsigned a = c.a;
    px[0] = static_cast<std::uint8_t>((c.r * a + px[0] * (255 - a)) / 255);
    px[1] = static_cast<std::uint8_t>((c.g * a + px[1] * (255 - a)) / 255);
    px[2] = static_cast<std::uint8_t>((c.b * a + px[2] * (255 - a)) / 255);
}

// `image` stretched over the screen rectangle [x0, x1) x [y0, y1) whose unclipped corner and
// size are (fx, fy) and (fw, fh).
void PaintPixels(RgbImage& out, const RgbaImage& image, Color tint, float fx, float fy, float fw,
                 float fh, int x0, int y0, int x1, int y1) {
    if (fw <= 0.0f || fh <= 0.0f) return;
    const float kx = image.width / fw;
    const float ky = image.height / fh;
    for (int y = y0; y < y1; ++y) {
        // Samples at the pixel's centre. Two image rows over four screen rows from 0 give 0.25,
        // 0.75, 1.25 and 1.75, so rows 0, 0, 1, 1. The clamp catches border pixels whose centre
        // lies outside the unrounded rectangle.
        const int sy = std::clamp(static_cast<int>((y + 0.5f - fy) * ky), 0, image.height - 1);
        std::uint8_t* dst = &out.rgb[static_cast<std::size_t>(y) * out.width * 3];
        for (int x = x0; x < x1; ++x) {
            const int sx = std::clamp(static_cast<int>((x + 0.5f - fx) * kx), 0, image.width - 1);
            const std::uint8_t* p = image.At(sx, sy);
            if (p[3] == 0) continue;
            Blend(dst + x * 3, {static_cast<std::uint8_t>(p[0] * tint.r / 255),
                                static_cast<std::uint8_t>(p[1] * tint.g / 255),
                                static_cast<std::uint8_t>(p[2] * tint.b / 255),
                                static_cast<std::uint8_t>(p[3] * tint.a / 255)});
        }
    }
}
}  // namespace

bool HeadlessBackend::Capture(RgbImage& out) {
    if (captureFails || !host_) return false;
    const int w = host_->device().screenWidth;
    const int h = host_->device().screenHeight;
    // Failures return before `out` is touched.
    if (w <= 0 || h <= 0) return false;
    out.width = w;
    out.height = h;
    out.rgb.assign(RgbImage::ByteSize(w, h), 0);
    const float sx = static_cast<float>(w) / Engine::kCanvasWidth;
    const float sy = static_cast<float>(h) / Engine::kCanvasHeight;
    // The clip in force, in screen pixels [cx0, cx1) x [cy0, cy1); edges round as the desktop's.
    int cx0 = 0, cy0 = 0, cx1 = w, cy1 = h;
    auto edge = [](float v, float k, int limit) {
        return static_cast<int>(std::clamp(std::round(v * k), 0.0f, static_cast<float>(limit)));
    };
    for (const DrawCommand& cmd : host_->engine().drawList().commands()) {
        if (cmd.kind == DrawCommand::Kind::Clip) {
            // Each clip replaces the one before; they are not intersected.
            cx0 = edge(cmd.rect.x, sx, w);
            cy0 = edge(cmd.rect.y, sy, h);
            cx1 = edge(cmd.rect.x + cmd.rect.w, sx, w);
            cy1 = edge(cmd.rect.y + cmd.rect.h, sy, h);
            continue;
        }
        Color c = cmd.color;
        const RgbaImage* pixels = nullptr;
        if (cmd.kind == DrawCommand::Kind::Picture) {
            const Resources::Picture* pic = host_->resources().FindPicture(cmd.picture);
            if (pic && pic->pixels) pixels = pic->pixels.get();
        }
        if (pixels) {
            // Painted below, from its own pixels.
        } else if (cmd.kind == DrawCommand::Kind::Picture) {
            std::uint32_t p = PictureColour(cmd.picture);
            // The name decides the colour, and only the alpha comes from the command.
            c = {static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8),
                 static_cast<std::uint8_t>(p), cmd.color.a};
        } else if (cmd.kind == DrawCommand::Kind::Text) {
            continue;  // no fonts here
        }
        // Rounds outward, so a shape from 10.2 to 12.1 covers pixels 10, 11 and 12. Starts are
        // held to the clip's near edge and ends to its far edge; a shape outside the clip ends up
        // with start >= end and the loops paint nothing.
        const int x0 = std::clamp(static_cast<int>(std::floor(cmd.rect.x * sx)), cx0, w);
        const int y0 = std::clamp(static_cast<int>(std::floor(cmd.rect.y * sy)), cy0, h);
        const int x1 =
            std::clamp(static_cast<int>(std::ceil((cmd.rect.x + cmd.rect.w) * sx)), 0, cx1);
        const int y1 =
            std::clamp(static_cast<int>(std::ceil((cmd.rect.y + cmd.rect.h) * sy)), 0, cy1);
        if (pixels) {
            // Passes the unclipped rectangle along with the clipped bounds, so a clip cuts the
            // picture without shifting or squeezing it.
            PaintPixels(out, *pixels, cmd.color, cmd.rect.x * sx, cmd.rect.y * sy, cmd.rect.w * sx,
                        cmd.rect.h * sy, x0, y0, x1, y1);
            continue;
        }
        // A gradient keeps its colours where a clip cuts it.
        const float gy0 = std::floor(cmd.rect.y * sy);
        const float gy1 = std::ceil((cmd.rect.y + cmd.rect.h) * sy);
        for (int y = y0; y < y1; ++y) {
            Color row = c;
            if (cmd.kind == DrawCommand::Kind::Gradient && gy1 > gy0) {
                // Measured from the shape's own top: for rows 0 to 10 cut by a clip at 5, the
                // first painted row has t = 0.5. The last row has t = 0.9, just short of color2.
                float t = (static_cast<float>(y) - gy0) / (gy1 - gy0);
                auto mix = [t](std::uint8_t a, std::uint8_t b) {
                    return static_cast<std::uint8_t>(a + (b - a) * t);
                };
                row = {mix(c.r, cmd.color2.r), mix(c.g, cmd.color2.g), mix(c.b, cmd.color2.b), c.a};
            }
            for (int x = x0; x < x1; ++x)
                Blend(&out.rgb[(static_cast<std::size_t>(y) * w + x) * 3], row);
        }
    }
    return true;
}

}  // namespace qv
