#include "platform/audio/Synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace qv {
namespace {

constexpr int kRate = 22050;

float Peak(const std::vector<float>& s, std::size_t from = 0, std::size_t to = SIZE_MAX) {
    float p = 0.0f;
    for (std::size_t i = from; i < std::min(to, s.size()); ++i) p = std::max(p, std::fabs(s[i]));
    return p;
}

// Zero crossings per second, upwards: a pure tone's frequency.
double Frequency(const std::vector<float>& s, std::size_t from, std::size_t to) {
    int ups = 0;
    for (std::size_t i = from + 1; i < to; ++i)
        if (s[i - 1] < 0.0f && s[i] >= 0.0f) ++ups;
    return ups * static_cast<double>(kRate) / static_cast<double>(to - from);
}

SynthSound OneNote(SynthNote n) {
    SynthSound s;
    s.name = "t";
    s.notes = {n};
    return s;
}

TEST(Synth, NoteHasItsLengthPeakAndPitch) {
    SynthNote n;
    n.hz = 441.0f;
    n.length = 0.5f;
    n.attack = 0.01f;
    SynthSound s = OneNote(n);
    s.peak = 0.6f;
    const std::vector<float> out = RenderSound(s, kRate);
    ASSERT_EQ(out.size(), static_cast<std::size_t>(kRate / 2));
    EXPECT_NEAR(Peak(out), 0.6f, 1e-5f);
    EXPECT_NEAR(Frequency(out, 0, out.size() / 2), 441.0, 6.0);
    // It dies away: the last tenth is far quieter than the start, and the end is silent.
    EXPECT_LT(Peak(out, out.size() * 9 / 10), 0.05f * Peak(out, 0, out.size() / 10));
    EXPECT_EQ(out.back(), 0.0f);
}

TEST(Synth, SweepMovesThePitch) {
    SynthNote n;
    n.hz = 300.0f;
    n.endHz = 1200.0f;
    n.length = 1.0f;
    n.sustain = true;
    const std::vector<float> out = RenderSound(OneNote(n), kRate);
    const double early = Frequency(out, 0, kRate / 10);
    const double late = Frequency(out, kRate * 6 / 10, kRate * 7 / 10);
    EXPECT_LT(early, 400.0);
    EXPECT_GT(late, 700.0);
}

TEST(Synth, EveryWaveStaysInRangeAndRepeats) {
    for (auto wave : {SynthNote::Wave::Sine, SynthNote::Wave::Triangle, SynthNote::Wave::Square,
                      SynthNote::Wave::Saw, SynthNote::Wave::Noise}) {
        SynthNote a, b;
        a.wave = b.wave = wave;
        b.start = 0.05f;  // two notes overlapping would pass 1 without the scaling
        SynthSound s;
        s.name = "t";
        s.notes = {a, b};
        s.peak = 0.9f;
        const std::vector<float> out = RenderSound(s, kRate);
        EXPECT_LE(Peak(out), 0.9f + 1e-5f);
        EXPECT_GT(Peak(out), 0.5f);
        EXPECT_EQ(out, RenderSound(s, kRate));  // the same every start-up
    }
}

TEST(Synth, LoopWrapsNotesRoundWithoutSeam) {
    SynthSound s;
    s.name = "loop";
    s.loop = true;
    s.loopLength = 1.0f;
    SynthNote n;
    n.start = 0.9f;
    n.length = 0.3f;  // runs 0.2 s past the end
    n.sustain = true;
    s.notes = {n};
    const std::vector<float> out = RenderSound(s, kRate);
    ASSERT_EQ(out.size(), static_cast<std::size_t>(kRate));
    EXPECT_GT(Peak(out, 0, kRate / 10), 0.1f);                   // the wrapped tail
    EXPECT_EQ(Peak(out, kRate * 3 / 10, kRate * 8 / 10), 0.0f);  // silence between
    // The last sample and the first are neighbours in the same note.
    EXPECT_LT(std::fabs(out.back() - out.front()), 0.1f);
}

TEST(Synth, RenderedInStepsIsTheSameSound) {
    SynthSound s;
    s.name = "steps";
    s.loop = true;
    s.loopLength = 2.0f;
    for (int i = 0; i < 12; ++i) {
        SynthNote n;
        n.wave = i % 2 ? SynthNote::Wave::Noise : SynthNote::Wave::Triangle;
        n.hz = 200.0f + 50.0f * i;
        n.start = 0.17f * i;
        n.length = 0.5f;
        s.notes.push_back(n);
    }
    SoundRender job(s, kRate);
    int steps = 0;
    EXPECT_TRUE(job.Take().empty());  // nothing before it is finished
    while (!job.Step(kRate / 4)) ++steps;
    EXPECT_GE(steps, 4);  // two notes (a second of samples) a step at most
    EXPECT_EQ(job.Take(), RenderSound(s, kRate));
}

TEST(Synth, EmptyAndBadInputsRenderNothing) {
    EXPECT_TRUE(RenderSound(SynthSound{}, kRate).empty());
    EXPECT_TRUE(RenderSound(OneNote(SynthNote{}), 0).empty());
    SynthNote silent;
    silent.length = -1.0f;
    EXPECT_TRUE(RenderSound(OneNote(silent), kRate).empty());
}

}  // namespace
}  // namespace qv
