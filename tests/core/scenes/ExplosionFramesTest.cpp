#include "scenes/game/ExplosionFrames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "platform/Resources.h"
#include "platform/RgbaImage.h"
#include "scenes/game/EraPalette.h"

namespace qv {
namespace {

using game::kExplosionFrames;
using game::kExplosionSize;

struct Frames {
    Resources resources;
    std::vector<std::string> names;
    explicit Frames(int era) : names(game::AddExplosionFrames(resources, era)) {}
    const RgbaImage& operator[](int i) const {
        return *resources.FindPicture(names[static_cast<std::size_t>(i)])->pixels;
    }
};

float Distance(int x, int y) {
    const float c = kExplosionSize / 2.0f;
    return std::hypot(x + 0.5f - c, y + 0.5f - c);
}

// Bright and solid: the flash, the ring at its strongest, a spark's heart.
bool Bright(const std::uint8_t* p) {
    return p[3] > 160 && p[0] + p[1] + p[2] > 450;
}

// The ring: the distance from the centre whose circle is the most solid on average (the flash
// aside), and the alpha-weighted colour of the pixels on it.
struct Ring {
    int radius = 0;
    float alpha = 0.0f;
    Color colour;
};

Ring FindRing(const RgbaImage& image, int from = 0) {
    constexpr int kRings = kExplosionSize;
    std::vector<double> alpha(kRings), count(kRings), r(kRings), g(kRings), b(kRings);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const auto d = static_cast<std::size_t>(Distance(x, y));
            const std::uint8_t* p = image.At(x, y);
            alpha[d] += p[3];
            count[d] += 1;
            r[d] += p[0] * p[3];
            g[d] += p[1] * p[3];
            b[d] += p[2] * p[3];
        }
    Ring ring;
    for (int d = from; d < kExplosionSize / 2; ++d) {
        const auto i = static_cast<std::size_t>(d);
        const float mean = static_cast<float>(alpha[i] / count[i]);
        if (mean <= ring.alpha) continue;
        ring.radius = d;
        ring.alpha = mean;
        ring.colour = {static_cast<std::uint8_t>(r[i] / alpha[i]),
                       static_cast<std::uint8_t>(g[i] / alpha[i]),
                       static_cast<std::uint8_t>(b[i] / alpha[i]), 255};
    }
    return ring;
}

double ShareAbove(const RgbaImage& image, int alpha) {
    int n = 0;
    for (std::size_t i = 3; i < image.rgba.size(); i += 4) n += image.rgba[i] > alpha;
    return static_cast<double>(n) / (image.width * image.height);
}

int ColourDistance(Color a, Color b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

TEST(ExplosionFrames, TwentyFourFramesWithPixelsUnderTheirNames) {
    Frames frames(1);
    ASSERT_EQ(frames.names.size(), static_cast<std::size_t>(kExplosionFrames));
    for (int i = 0; i < kExplosionFrames; ++i) {
        EXPECT_EQ(frames.names[i], "boom " + std::to_string(i));
        const Resources::Picture* p = frames.resources.FindPicture(frames.names[i]);
        ASSERT_NE(p, nullptr) << i;
        ASSERT_TRUE(p->pixels && p->pixels->Valid()) << i;
        EXPECT_EQ(p->width, kExplosionSize);
        EXPECT_EQ(p->height, kExplosionSize);
    }
    // Every frame is a picture of its own.
    std::set<std::uint64_t> distinct;
    for (int i = 0; i < kExplosionFrames; ++i) {
        std::uint64_t h = 1469598103934665603u;  // FNV-1a
        for (std::uint8_t byte : frames[i].rgba) h = (h ^ byte) * 1099511628211u;
        distinct.insert(h);
    }
    EXPECT_EQ(distinct.size(), static_cast<std::size_t>(kExplosionFrames));
}

TEST(ExplosionFrames, AFlashInTheMiddleGrowsIntoARingThatFadesAway) {
    Frames frames(3);
    // The first frame: bright in the centre, and only there.
    const RgbaImage& first = frames[0];
    const int c = kExplosionSize / 2;
    EXPECT_TRUE(Bright(first.At(c, c)));
    int bright = 0, farOut = 0;
    for (int y = 0; y < kExplosionSize; ++y)
        for (int x = 0; x < kExplosionSize; ++x) {
            if (Bright(first.At(x, y))) ++bright;
            if (first.At(x, y)[3] > 24 && Distance(x, y) > 0.3f * kExplosionSize) ++farOut;
        }
    EXPECT_GT(bright, 600);
    EXPECT_EQ(farOut, 0);

    // Then a ring leaves the middle and moves outwards frame after frame, fading as it goes.
    Ring last = FindRing(frames[4], 20);
    EXPECT_GT(last.alpha, 200.0f);
    for (int i = 5; i <= 20; ++i) {
        const Ring ring = FindRing(frames[i], 20);
        EXPECT_GT(ring.radius, last.radius) << "frame " << i;
        EXPECT_LT(ring.alpha, last.alpha) << "frame " << i;
        last = ring;
    }
    EXPECT_GT(last.radius, 0.3f * kExplosionSize);
    EXPECT_LT(last.radius, kExplosionSize / 2);
    EXPECT_LT(frames[12].At(c, c)[3], 64);  // the middle is dark once the ring has left it

    // The last frames are nearly clear, so the loop ends on what is behind it.
    EXPECT_LT(ShareAbove(frames[kExplosionFrames - 1], 8), 0.001);
    EXPECT_LT(ShareAbove(frames[kExplosionFrames - 3], 16), 0.01);
    EXPECT_GT(ShareAbove(frames[8], 16), 0.1);
}

// The ring is painted in its era's colour: nearer to it than to any clearly different era's.
TEST(ExplosionFrames, TheRingTakesItsErasColour) {
    for (int era = 1; era <= game::kEraPaletteCount; ++era) {
        SCOPED_TRACE("era " + std::to_string(era));
        const Color ring = FindRing(Frames(era)[12], 20).colour;
        const Color own = game::EraPalette(era).ring;
        EXPECT_LT(ColourDistance(ring, own), 60);
        for (int other = 1; other <= game::kEraPaletteCount; ++other) {
            const Color theirs = game::EraPalette(other).ring;
            if (ColourDistance(own, theirs) < 100) continue;
            EXPECT_LT(ColourDistance(ring, own), ColourDistance(ring, theirs)) << "era " << other;
        }
    }
}

TEST(ExplosionFrames, AnotherEraReplacesTheFramesAndTheSameEraDrawsTheSame) {
    Frames frames(1);
    const std::vector<std::uint8_t> stone = frames[8].rgba;
    const std::uint64_t revision = frames.resources.FindPicture("boom 8")->revision;
    EXPECT_EQ(game::AddExplosionFrames(frames.resources, 10), frames.names);
    EXPECT_NE(frames[8].rgba, stone);
    EXPECT_NE(frames.resources.FindPicture("boom 8")->revision, revision);
    EXPECT_EQ(Frames(1)[8].rgba, stone);
}

}  // namespace
}  // namespace qv
