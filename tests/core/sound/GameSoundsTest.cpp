/*
 * Takes the entries of GameSoundBook and checks them as data, without playing anything.
 * RenderSound turns an effect or the music into a vector of samples, which the first two tests
 * measure for peak, length and loop seam, next to the limits set on the entry itself. The last
 * test needs no samples and follows MergePitch from the lowest kind up to its ceiling.
 */
#include "sound/GameSounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace qv {
namespace {

constexpr int kRate = 22050;

TEST(GameSounds, EverySoundTheGamePlaysIsShortAndClean) {
    const SoundBook book = GameSoundBook();
    std::vector<std::string> names;
    for (const SynthSound& s : book.sounds) {
        names.push_back(s.name);
        const std::vector<float> pcm = RenderSound(s, kRate);
        // The search compares magnitudes but yields the signed sample, so fabs is needed again: of
        // 0.2 and -0.6 it picks -0.6, a peak of 0.6.
        const float peak = std::fabs(*std::max_element(
            pcm.begin(), pcm.end(), [](float a, float b) { return std::fabs(a) < std::fabs(b); }));
        EXPECT_GT(peak, 0.1f) << s.name;
        EXPECT_LE(peak, 0.7f) << s.name;  // room for several at once under full scale
        EXPECT_GT(s.Duration(), 0.03f) << s.name;
        EXPECT_LT(s.Duration(), 2.0f) << s.name;
        EXPECT_GE(s.maxVoices, 1) << s.name;
    }
    for (const char* played : {"merge", "coin", "giftDrop", "giftOpen", "purchase", "refusal",
                               "levelUp", "newKind", "reward", "tap"})
        EXPECT_NE(std::find(names.begin(), names.end(), played), names.end()) << played;
    // Fanfares duck the music; a coin never stacks past a few.
    for (const SynthSound& s : book.sounds) {
        if (s.name == "levelUp" || s.name == "newKind" || s.name == "reward") {
            EXPECT_TRUE(s.ducksMusic) << s.name;
        }
        if (s.name == "coin") {
            EXPECT_LE(s.maxVoices, 3);
            EXPECT_GT(s.minGap, 0.0f);
        }
    }
}

TEST(GameSounds, MusicIsALoopOfOverAMinute) {
    const SoundBook book = GameSoundBook();
    ASSERT_TRUE(book.music.loop);
    EXPECT_GE(book.music.loopLength, 60.0f);
    const std::vector<float> pcm = RenderSound(book.music, kRate);
    // Must match exactly, because the last sample is followed by the first when the music repeats:
    // 60 s would be 1323000 samples.
    ASSERT_EQ(pcm.size(), static_cast<std::size_t>(std::lround(book.music.loopLength * kRate)));
    // No gap: every second of it is heard.
    for (std::size_t second = 0; second + 1 < pcm.size() / kRate; ++second) {
        float loudest = 0.0f;
        for (std::size_t i = second * kRate; i < (second + 1) * kRate; ++i)
            loudest = std::max(loudest, std::fabs(pcm[i]));
        EXPECT_GT(loudest, 0.05f) << "second " << second;
    }
    // A large step from the last sample to the first would be heard as a click on each repeat.
    EXPECT_LT(std::fabs(pcm.back() - pcm.front()), 0.05f);  // the seam
}

TEST(GameSounds, MergePitchRisesWithTheKind) {
    EXPECT_FLOAT_EQ(MergePitch(1), 1.0f);
    EXPECT_FLOAT_EQ(MergePitch(0), 1.0f);
    float last = MergePitch(1);
    for (int kind = 2; kind <= 60; ++kind) {
        // Not strictly greater, since the pitch stays flat once it reaches 4.0; the check of kinds
        // 2 and 3 below rules out a constant pitch.
        EXPECT_GE(MergePitch(kind), last) << kind;
        last = MergePitch(kind);
    }
    EXPECT_GT(MergePitch(3), MergePitch(2));
    EXPECT_FLOAT_EQ(MergePitch(50), 4.0f);  // two octaves and no further
    EXPECT_FLOAT_EQ(MergePitch(1000), 4.0f);
}

}  // namespace
}  // namespace qv
