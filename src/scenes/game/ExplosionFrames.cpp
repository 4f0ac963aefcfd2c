#include "scenes/game/ExplosionFrames.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "platform/NumberText.h"
#include "platform/Resources.h"
#include "platform/RgbaImage.h"
#include "scenes/game/EraPalette.h"

namespace qv::game {

namespace {

constexpr int kSize = kExplosionSize;
constexpr int kHalf = kSize / 2;
constexpr int kRays = 14;
constexpr int kSparks = 28;
// Radial profiles are sampled every half pixel out to the frame's corner.
constexpr int kProfileSteps = 2 * 182 + 2;

// Light is added up premultiplied, in floats; each frame is then turned into straight RGBA.
struct Light {
    float r, g, b, a;
};

struct Rgb {
    float r, g, b;
};

Rgb ToRgb(Color c) {
    return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f};
}

Rgb Mix(Rgb a, Rgb b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// A small fixed generator: the same era always draws the same explosion.
struct Random {
    std::uint32_t state;
    float Next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / 16777216.0f;
    }
    float Between(float lo, float hi) { return lo + (hi - lo) * Next(); }
};

float EaseOut(float t, float power) {
    return 1.0f - std::pow(1.0f - t, power);
}

class Canvas {
  public:
    Canvas() : light_(static_cast<std::size_t>(kSize) * kSize) {
        // Each quadrant pixel's distance from the centre, as an index into a radial profile.
        step_.resize(static_cast<std::size_t>(kHalf) * kHalf);
        for (int y = 0; y < kHalf; ++y)
            for (int x = 0; x < kHalf; ++x) {
                const float d = std::hypot(x + 0.5f, y + 0.5f);
                step_[static_cast<std::size_t>(y) * kHalf + x] =
                    static_cast<std::uint16_t>(std::min<int>(kProfileSteps - 1, d * 2.0f));
            }
    }

    // Covers the whole frame with a light that depends only on the distance from the centre,
    // a quarter worked out and mirrored into the other three.
    void SetRadial(const Light* profile) {
        for (int y = 0; y < kHalf; ++y) {
            Light* below = Row(kHalf + y);
            Light* above = Row(kHalf - 1 - y);
            const std::uint16_t* steps = &step_[static_cast<std::size_t>(y) * kHalf];
            for (int x = 0; x < kHalf; ++x) {
                const Light l = profile[steps[x]];
                below[kHalf + x] = l;
                below[kHalf - 1 - x] = l;
                above[kHalf + x] = l;
                above[kHalf - 1 - x] = l;
            }
        }
    }

    // A streak from `from` to `to`, brightest at its head and fading to nothing at its tail,
    // `width` pixels either side of its middle. Walks the longer axis and only the pixels near
    // the line across it.
    void Streak(float ax, float ay, float bx, float by, float width, Rgb c, float strength) {
        const float dx = bx - ax, dy = by - ay;
        const float len2 = dx * dx + dy * dy;
        if (len2 < 1e-4f || strength <= 0.0f) return;
        const float inv = 1.0f / std::sqrt(len2);
        const float ux = dx * inv, uy = dy * inv;
        const bool alongX = std::fabs(dx) >= std::fabs(dy);
        const float reach = width + 1.0f;
        const float lo = (alongX ? std::min(ax, bx) : std::min(ay, by)) - reach;
        const float hi = (alongX ? std::max(ax, bx) : std::max(ay, by)) + reach;
        const float slope = alongX ? dy / dx : dx / dy;
        const float across = reach / (alongX ? std::fabs(ux) : std::fabs(uy));
        for (int m = std::max(0, static_cast<int>(lo));
             m <= std::min(kSize - 1, static_cast<int>(hi)); ++m) {
            const float pm = m + 0.5f;
            const float centre = alongX ? ay + (pm - ax) * slope : ax + (pm - ay) * slope;
            const int n0 = std::max(0, static_cast<int>(centre - across));
            const int n1 = std::min(kSize - 1, static_cast<int>(centre + across));
            for (int n = n0; n <= n1; ++n) {
                const float px = alongX ? pm : n + 0.5f;
                const float py = alongX ? n + 0.5f : pm;
                const float rx = px - ax, ry = py - ay;
                const float u = (rx * ux + ry * uy) * inv;  // 0 at the tail, 1 at the head
                if (u <= 0.0f) continue;
                const float perp = std::fabs(rx * uy - ry * ux);
                float k = 1.0f - (perp * perp) / (width * width);
                if (u > 1.0f) {
                    // A round head.
                    const float ex = px - bx, ey = py - by;
                    k = 1.0f - (ex * ex + ey * ey) / (width * width);
                }
                if (k <= 0.0f) continue;
                Add(n, m, alongX, c, strength * k * std::min(u, 1.0f));
            }
        }
    }

    // A round spark with a soft glow, `radius` pixels to where it fades out.
    void Spark(float cx, float cy, float radius, Rgb c, float strength) {
        if (strength <= 0.0f || radius <= 0.0f) return;
        const int x0 = std::max(0, static_cast<int>(cx - radius));
        const int x1 = std::min(kSize - 1, static_cast<int>(cx + radius));
        const int y0 = std::max(0, static_cast<int>(cy - radius));
        const int y1 = std::min(kSize - 1, static_cast<int>(cy + radius));
        const float inv2 = 1.0f / (radius * radius);
        for (int y = y0; y <= y1; ++y) {
            const float ey = y + 0.5f - cy;
            for (int x = x0; x <= x1; ++x) {
                const float ex = x + 0.5f - cx;
                const float k = 1.0f - (ex * ex + ey * ey) * inv2;
                if (k > 0.0f) Add(x, y, true, c, strength * k * k);
            }
        }
    }

    // Straight alpha out: overbright light saturates towards white instead of wrapping.
    RgbaImage Finish() const {
        RgbaImage out(kSize, kSize);
        std::uint8_t* p = out.rgba.data();
        for (const Light& l : light_) {
            if (l.a > 1.0f / 512.0f) {
                const float a = std::min(l.a, 1.0f);
                const float k = 255.0f / a;
                p[0] = static_cast<std::uint8_t>(std::min(255.0f, l.r * k));
                p[1] = static_cast<std::uint8_t>(std::min(255.0f, l.g * k));
                p[2] = static_cast<std::uint8_t>(std::min(255.0f, l.b * k));
                p[3] = static_cast<std::uint8_t>(a * 255.0f + 0.5f);
            }
            p += 4;
        }
        return out;
    }

  private:
    Light* Row(int y) { return &light_[static_cast<std::size_t>(y) * kSize]; }
    void Add(int first, int second, bool firstIsX, Rgb c, float k) {
        Light& l = firstIsX ? Row(first)[second] : Row(second)[first];
        l.r += c.r * k;
        l.g += c.g * k;
        l.b += c.b * k;
        l.a += k;
    }

    std::vector<Light> light_;
    std::vector<std::uint16_t> step_;
};

struct Ray {
    float angle, reach, width;
};
struct SparkPath {
    float angle, speed, size, twinkle;
};

}  // namespace

std::string ExplosionFrameName(int frame) {
    return "boom " + FormatInt(frame);
}

std::vector<std::string> AddExplosionFrames(Resources& resources, int era) {
    AddExplosionFrames(resources, era, 0, kExplosionFrames);
    std::vector<std::string> names;
    names.reserve(kExplosionFrames);
    for (int f = 0; f < kExplosionFrames; ++f) names.push_back(ExplosionFrameName(f));
    return names;
}

void AddExplosionFrames(Resources& resources, int era, int first, int end) {
    first = std::max(first, 0);
    end = std::min(end, kExplosionFrames);
    if (first >= end) return;
    const EraColours palette = EraPalette(era);
    const Rgb core = ToRgb(palette.core);
    const Rgb ring = ToRgb(palette.ring);
    const Rgb spark = ToRgb(palette.spark);

    Random random{static_cast<std::uint32_t>(era) * 2654435761u + 12345u};
    constexpr float kTurn = 2.0f * std::numbers::pi_v<float>;
    Ray rays[kRays];
    for (int i = 0; i < kRays; ++i)
        rays[i] = {(i + random.Between(-0.3f, 0.3f)) * kTurn / kRays, random.Between(0.75f, 1.0f),
                   random.Between(2.5f, 4.5f)};
    SparkPath sparks[kSparks];
    for (SparkPath& s : sparks)
        s = {random.Next() * kTurn, random.Between(0.55f, 1.0f), random.Between(2.5f, 4.5f),
             random.Next() * kTurn};

    Canvas canvas;
    Light profile[kProfileSteps];
    for (int f = first; f < end; ++f) {
        const float t = static_cast<float>(f) / (kExplosionFrames - 1);
        const float fade = 1.0f - t;

        // The flash and the ring round it, with a faint haze inside the ring.
        const float coreRadius = 20.0f + 34.0f * t;
        const float coreLight = 1.6f * fade * fade * fade;
        const float ringRadius = 12.0f + 96.0f * EaseOut(t, 1.8f);
        const float ringWidth = 4.0f + 14.0f * fade;
        const float ringLight = 1.1f * std::pow(fade, 1.6f);
        const Rgb ringColour = Mix(core, ring, std::min(1.0f, t * 3.0f));
        for (int i = 0; i < kProfileSteps; ++i) {
            const float d = i * 0.5f + 0.25f;
            Light l{0, 0, 0, 0};
            const float c = 1.0f - (d * d) / (coreRadius * coreRadius);
            if (c > 0.0f) {
                const float k = coreLight * c * c;
                l = {core.r * k, core.g * k, core.b * k, k};
            }
            const float e = (d - ringRadius) / ringWidth;
            float k = e * e < 1.0f ? ringLight * (1.0f - e * e) * (1.0f - e * e) : 0.0f;
            if (d < ringRadius) k += 0.12f * ringLight * (d / ringRadius) * (d / ringRadius);
            l.r += ringColour.r * k;
            l.g += ringColour.g * k;
            l.b += ringColour.b * k;
            l.a += k;
            profile[i] = l;
        }
        canvas.SetRadial(profile);

        // Rays shoot out ahead of the ring early on and are gone by two thirds of the way.
        const float rayT = std::min(1.0f, t * 1.6f);
        const float rayLight = 1.2f * (1.0f - rayT) * (1.0f - rayT);
        const Rgb rayColour = Mix(core, ring, 0.5f);
        for (const Ray& r : rays) {
            const float head = 22.0f + 102.0f * r.reach * EaseOut(rayT, 2.4f);
            const float tail = 8.0f + 0.6f * (head - 8.0f) * rayT;
            const float cx = std::cos(r.angle), cy = std::sin(r.angle);
            canvas.Streak(kHalf + cx * tail, kHalf + cy * tail, kHalf + cx * head,
                          kHalf + cy * head, r.width * (1.0f - 0.5f * rayT), rayColour, rayLight);
        }

        // Sparks fly out, slowing, twinkle and burn out a little before the end.
        const float sparkLight = std::pow(std::max(0.0f, 1.0f - t * 1.08f), 1.2f);
        for (const SparkPath& s : sparks) {
            const float dist = 10.0f + 112.0f * s.speed * EaseOut(t, 2.6f);
            const float trail = 10.0f + 0.4f * (dist - 10.0f) * (1.0f - t);
            const float twinkle = 0.75f + 0.25f * std::sin(s.twinkle + t * 19.0f);
            const float size = s.size * (1.0f - 0.5f * t) + 1.5f;
            const float cx = std::cos(s.angle), cy = std::sin(s.angle);
            // A short trail behind each spark shows which way it flies.
            canvas.Streak(kHalf + cx * (dist - trail), kHalf + cy * (dist - trail),
                          kHalf + cx * dist, kHalf + cy * dist, size * 0.6f, spark,
                          0.6f * sparkLight);
            canvas.Spark(kHalf + cx * dist, kHalf + cy * dist, size * 1.6f, spark,
                         1.3f * sparkLight * twinkle);
        }

        resources.AddPicture(ExplosionFrameName(f), canvas.Finish());
    }
}

}  // namespace qv::game
