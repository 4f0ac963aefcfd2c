/*
 * Paints shapes, gradients and scaled pictures into 32-bit ARGB surfaces on the CPU. NewSurface
 * makes a cleared target, which the caller owns. The shape calls find the pixels a shape touches
 * and how much of each it covers, then hand colour and coverage to Over, which blends one pixel.
 * Rectangles and discs all go through RoundedRect, while VerticalGradient and Multiply write
 * pixels directly. Row reads a surface as 4-byte ARGB pixels, so a target must have that format; a
 * null target is ignored.
 */
#include "platform/sdl/Compose.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace qv::compose {
namespace {

// The pitch counts bytes, so the offset is added before the cast to pixels. y is not checked here:
// callers clip first.
std::uint32_t* Row(SDL_Surface* s, int y) {
    return reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch);
}

// Straight-alpha "over": the surfaces keep unpremultiplied colour, as SDL expects.
void Over(std::uint32_t& px, Color c, float coverage) {
    const float sa = (c.a / 255.0f) * std::clamp(coverage, 0.0f, 1.0f);
    // Leaving on zero alpha also protects the division in mix: past this point oa is at least sa,
    // so above zero.
    if (sa <= 0.0f) return;
    const float da = ((px >> 24) & 0xFF) / 255.0f;
    const float oa = sa + da * (1.0f - sa);
    // Each colour is weighted by its own alpha, then divided by the resulting alpha. Over a
    // transparent pixel da is 0 and the source colour comes out unchanged; half-covered opaque
    // white over opaque black gives 127.5, stored as 128.
    auto mix = [&](float src, std::uint32_t dst) {
        return (src * sa + static_cast<float>(dst) * da * (1.0f - sa)) / oa;
    };
    const float r = mix(c.r, (px >> 16) & 0xFF);
    const float g = mix(c.g, (px >> 8) & 0xFF);
    const float b = mix(c.b, px & 0xFF);
    auto byte = [](float v) {
        return static_cast<std::uint32_t>(std::clamp(v + 0.5f, 0.0f, 255.0f));
    };
    px = byte(oa * 255.0f) << 24 | byte(r) << 16 | byte(g) << 8 | byte(b);
}

struct Span {
    int x0, y0, x1, y1;
};

Span Clip(SDL_Surface* s, float x0, float y0, float x1, float y1) {
    return {std::max(0, static_cast<int>(std::floor(x0))),
            std::max(0, static_cast<int>(std::floor(y0))),
            std::min(s->w, static_cast<int>(std::ceil(x1))),
            std::min(s->h, static_cast<int>(std::ceil(y1)))};
}

}  // namespace

SDL_Surface* NewSurface(int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (s) SDL_memset(s->pixels, 0, static_cast<std::size_t>(s->pitch) * s->h);
    return s;
}

void RoundedRect(SDL_Surface* s, Rect r, float radius, Color c, float y0, float y1) {
    if (!s) return;
    // Half the shorter side is the largest radius that fits; with it a square becomes a circle,
    // which Disc relies on.
    radius = std::clamp(radius, 0.0f, std::min(r.w, r.h) * 0.5f);
    const Span span = Clip(s, r.x, std::max(r.y, y0), r.x + r.w, std::min(r.y + r.h, y1));
    for (int y = span.y0; y < span.y1; ++y) {
        std::uint32_t* row = Row(s, y);
        const float py = y + 0.5f;
        // Vertical coverage of the pixel row against the band and the rectangle.
        const float vy =
            std::min({py + 0.5f - std::max(r.y, y0), std::min(r.y + r.h, y1) - (py - 0.5f), 1.0f});
        for (int x = span.x0; x < span.x1; ++x) {
            const float px = x + 0.5f;
            // Signed distance to the rounded outline: negative inside.
            const float qx = std::abs(px - (r.x + r.w * 0.5f)) - (r.w * 0.5f - radius);
            const float qy = std::abs(py - (r.y + r.h * 0.5f)) - (r.h * 0.5f - radius);
            const float d = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) +
                            std::min(std::max(qx, qy), 0.0f) - radius;
            // Coverage falls from 1 to 0 across one pixel centred on the outline. For a
            // square-cornered rectangle from x = 0 to 9.5, pixel 9 has its centre at 9.5, so d is
            // 0 and it gets half. The smaller of this and vy is taken because multiplying them
            // would count a half-covered top row twice, leaving a quarter.
            Over(row[x], c, std::min(std::clamp(0.5f - d, 0.0f, 1.0f), vy));
        }
    }
}

void FillRect(SDL_Surface* s, Rect r, Color c) {
    RoundedRect(s, r, 0.0f, c);
}

// Replaces every pixel, alpha included, instead of blending, so anything drawn earlier is lost.
void VerticalGradient(SDL_Surface* s, Color top, Color bottom) {
    if (!s) return;
    for (int y = 0; y < s->h; ++y) {
        // The last row gets exactly `bottom`; a single row takes `top` and avoids dividing by
        // zero.
        const float t = s->h > 1 ? static_cast<float>(y) / (s->h - 1) : 0.0f;
        auto mix = [t](std::uint8_t a, std::uint8_t b) {
            return static_cast<std::uint32_t>(std::lround(a + (b - a) * t));
        };
        const std::uint32_t px = mix(top.a, bottom.a) << 24 | mix(top.r, bottom.r) << 16 |
                                 mix(top.g, bottom.g) << 8 | mix(top.b, bottom.b);
        std::uint32_t* row = Row(s, y);
        std::fill(row, row + s->w, px);
    }
}

void Multiply(SDL_Surface* s, Color c) {
    if (!s) return;
    // Adding 127 rounds to nearest: 5 * 200 / 255 is 3.92 and gives 4, where plain division gives
    // 3.
    auto times = [](std::uint32_t v, std::uint8_t k) { return (v * k + 127) / 255; };
    for (int y = 0; y < s->h; ++y) {
        std::uint32_t* row = Row(s, y);
        for (int x = 0; x < s->w; ++x) {
            const std::uint32_t p = row[x];
            row[x] = times(p >> 24, c.a) << 24 | times((p >> 16) & 0xFF, c.r) << 16 |
                     times((p >> 8) & 0xFF, c.g) << 8 | times(p & 0xFF, c.b);
        }
    }
}

void Triangle(SDL_Surface* s, Vec2 a, Vec2 b, Vec2 c, Color colour) {
    if (!s) return;
    // Twice the signed area of p, q, r; the sign tells on which side of the line pq the point r
    // lies.
    auto edge = [](Vec2 p, Vec2 q, Vec2 r) {
        return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
    };
    const float area = edge(a, b, c);
    if (area == 0.0f) return;
    const Span span = Clip(s, std::min({a.x, b.x, c.x}), std::min({a.y, b.y, c.y}),
                           std::max({a.x, b.x, c.x}) + 1, std::max({a.y, b.y, c.y}) + 1);
    for (int y = span.y0; y < span.y1; ++y) {
        std::uint32_t* row = Row(s, y);
        for (int x = span.x0; x < span.x1; ++x) {
            int inside = 0;  // 4 samples per pixel
            for (float oy : {0.25f, 0.75f})
                for (float ox : {0.25f, 0.75f}) {
                    const Vec2 p{x + ox, y + oy};
                    // Dividing by the whole area cancels its sign, so inside points have three
                    // non-negative weights whichever way round the corners are given.
                    const float w0 = edge(b, c, p) / area, w1 = edge(c, a, p) / area,
                                w2 = edge(a, b, p) / area;
                    if (w0 >= 0 && w1 >= 0 && w2 >= 0) ++inside;
                }
            if (inside) Over(row[x], colour, inside / 4.0f);
        }
    }
}

void Disc(SDL_Surface* s, Vec2 centre, float radius, Color c) {
    RoundedRect(s, {centre.x - radius, centre.y - radius, radius * 2, radius * 2}, radius, c);
}

void Blit(SDL_Surface* dst, SDL_Surface* src, Rect r, Color tint) {
    if (!dst || !src || r.w < 1 || r.h < 1) return;
    const int w = static_cast<int>(std::lround(r.w));
    const int h = static_cast<int>(std::lround(r.h));
    // The linear stretch needs both surfaces in one 32-bit format, hence the converted copy.
    SDL_Surface* argb = src->format->format == SDL_PIXELFORMAT_ARGB8888
                            ? src
                            : SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_Surface* scaled = argb ? NewSurface(w, h) : nullptr;
    if (scaled && SDL_SoftStretchLinear(argb, nullptr, scaled, nullptr) == 0) {
        const int ox = static_cast<int>(std::lround(r.x));
        const int oy = static_cast<int>(std::lround(r.y));
        // Starts past the rows that fall above the target: with oy = -3 the first row read is 3,
        // landing on row 0. Columns do the same.
        for (int y = std::max(0, -oy); y < h && oy + y < dst->h; ++y) {
            const std::uint32_t* from = Row(scaled, y);
            std::uint32_t* to = Row(dst, oy + y);
            for (int x = std::max(0, -ox); x < w && ox + x < dst->w; ++x) {
                const std::uint32_t p = from[x];
                const Color c{static_cast<std::uint8_t>(((p >> 16) & 0xFF) * tint.r / 255),
                              static_cast<std::uint8_t>(((p >> 8) & 0xFF) * tint.g / 255),
                              static_cast<std::uint8_t>((p & 0xFF) * tint.b / 255),
                              static_cast<std::uint8_t>(((p >> 24) & 0xFF) * tint.a / 255)};
                Over(to[ox + x], c, 1.0f);
            }
        }
    }
    if (scaled) SDL_FreeSurface(scaled);
    // Only a converted copy is freed; `src` stays the caller's.
    if (argb && argb != src) SDL_FreeSurface(argb);
}

}  // namespace qv::compose
