#include "platform/audio/Mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <thread>
#include <vector>

namespace qv {
namespace {

constexpr int kRate = 1000;

Mixer::Clip Constant(float level, std::size_t frames, bool ducks = false) {
    return {std::vector<float>(frames, level), ducks};
}

std::vector<float> Mixed(Mixer& m, int frames) {
    std::vector<float> out(static_cast<std::size_t>(frames));
    m.MixFloat(out.data(), frames);
    return out;
}

TEST(Mixer, SoundsAddAtTheirLevelAndEnd) {
    Mixer m(kRate);
    m.SetClips({Constant(0.5f, 100)});
    m.SetMusicOn(false);
    m.Start(0, 1.0f);
    m.Start(0, 1.0f);
    std::vector<float> out = Mixed(m, 50);
    EXPECT_NEAR(out[10], 2 * 0.5f * Mixer::kSoundLevel, 1e-5f);
    EXPECT_EQ(m.activeVoices(), 2);
    out = Mixed(m, 100);
    EXPECT_EQ(out.back(), 0.0f);
    EXPECT_EQ(m.activeVoices(), 0);
}

TEST(Mixer, PitchStepsThroughTheClipFaster) {
    Mixer m(kRate);
    std::vector<float> ramp(200);
    for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<float>(i) / 200.0f;
    m.SetClips({{ramp, false}});
    m.SetMusicOn(false);
    m.Start(0, 2.0f);
    const std::vector<float> out = Mixed(m, 200);
    // An octave up: sample 10 reads the clip's sample 20, and the clip is over by frame 100.
    EXPECT_NEAR(out[10], 20.0f / 200.0f * Mixer::kSoundLevel, 1e-5f);
    EXPECT_EQ(out[120], 0.0f);
}

TEST(Mixer, MusicLoopsDucksUnderFanfaresAndResumesWhereItWas) {
    Mixer m(kRate);
    m.SetClips({Constant(0.0f, 400, true)});
    m.SetMusic(std::vector<float>(300, 1.0f));
    std::vector<float> out = Mixed(m, 1000);  // the fade in is over
    EXPECT_NEAR(out.back(), Mixer::kMusicLevel, 1e-4f);
    EXPECT_EQ(m.musicPosition(), 1000u % 300u);
    m.Start(0, 1.0f);
    out = Mixed(m, 300);
    EXPECT_NEAR(out.back(), Mixer::kDuckedLevel, 1e-4f);
    Mixed(m, 300);        // the fanfare ends in here
    out = Mixed(m, 300);  // and the music has come back up
    EXPECT_NEAR(out.back(), Mixer::kMusicLevel, 1e-4f);

    // Music off fades out and then holds its place; on again, it goes on from there.
    m.SetMusicOn(false);
    Mixed(m, 500);
    const std::size_t held = m.musicPosition();
    out = Mixed(m, 700);
    EXPECT_EQ(out.back(), 0.0f);
    EXPECT_EQ(m.musicPosition(), held);
    m.SetMusicOn(true);
    Mixed(m, 10);
    EXPECT_EQ(m.musicPosition(), (held + 10) % 300);
}

TEST(Mixer, PausedIsSilentAndKeepsEverythingInPlace) {
    Mixer m(kRate);
    m.SetClips({Constant(0.5f, 500)});
    m.SetMusic(std::vector<float>(300, 1.0f));
    m.Start(0, 1.0f);
    Mixed(m, 100);
    const std::size_t music = m.musicPosition();
    m.SetPaused(true);
    const std::vector<float> out = Mixed(m, 1000);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float s) { return s == 0.0f; }));
    EXPECT_EQ(m.musicPosition(), music);
    m.SetPaused(false);
    EXPECT_GT(Mixed(m, 10)[5], 0.3f);  // the sound carries on from where it stopped
}

TEST(Mixer, SoundOffSilencesSoundsNotMusic) {
    Mixer m(kRate);
    m.SetClips({Constant(0.5f, 5000)});
    m.SetMusic(std::vector<float>(300, 1.0f));
    m.Start(0, 1.0f);
    Mixed(m, 1000);
    m.SetSoundOn(false);
    const std::vector<float> out = Mixed(m, 10);
    EXPECT_NEAR(out[5], Mixer::kMusicLevel, 1e-4f);
    EXPECT_EQ(m.activeVoices(), 0);
}

TEST(Mixer, MoreStartsThanVoicesTakeTheVoiceNearestItsEnd) {
    Mixer m(kRate);
    m.SetClips({Constant(0.01f, 1000), Constant(0.01f, 10)});
    m.SetMusicOn(false);
    for (int i = 0; i < Mixer::kVoices; ++i) m.Start(0, 1.0f);
    Mixed(m, 1);
    m.Start(1, 1.0f);
    Mixed(m, 1);
    EXPECT_EQ(m.activeVoices(), Mixer::kVoices);
    // A full ring drops further starts and counts them.
    for (std::size_t i = 0; i < Mixer::kQueue + 5; ++i) m.Start(0, 1.0f);
    EXPECT_EQ(m.droppedStarts(), 5u);
}

TEST(Mixer, SixteenBitOutputClampsAndCounts) {
    Mixer m(kRate);
    m.SetClips({Constant(1.0f, 100)});
    m.SetMusicOn(false);
    for (int i = 0; i < 3; ++i) m.Start(0, 1.0f);
    std::vector<std::int16_t> out(600);
    m.Mix(out.data(), static_cast<int>(out.size()));
    EXPECT_EQ(out[10], 32767);
    EXPECT_EQ(m.clippedSamples(), 99u);  // the last sample of a clip is its end, not played
}

// Starts from one thread while another mixes: every voice ends, and (under ThreadSanitizer)
// nothing races.
TEST(Mixer, StartsFromAnotherThread) {
    Mixer m(kRate);
    m.SetClips({Constant(0.001f, 5)});
    m.SetMusicOn(false);
    std::thread game([&m] {
        for (int i = 0; i < 2000; ++i) {
            m.Start(0, 1.0f);
            if (i % 16 == 0) std::this_thread::yield();
        }
    });
    std::vector<float> out(64);
    for (int i = 0; i < 20000; ++i) m.MixFloat(out.data(), 64);
    game.join();
    m.MixFloat(out.data(), 64);
    EXPECT_EQ(m.activeVoices(), 0);
}

}  // namespace
}  // namespace qv
