/*
 * Renders a described sound into mono float samples. SoundRender sizes the buffer from the sound's
 * duration, and its Step adds the notes into it one after another, each as a wave times an
 * envelope. Only after the last note is the whole buffer scaled to the wanted peak and, for a
 * one-shot, faded at the end, so the samples can be taken only once Step has returned true. The
 * noise state is carried from note to note, which makes the result independent of how the work is
 * divided into steps.
 */
#include "platform/audio/Synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <utility>

namespace qv {

float SynthSound::Duration() const {
    // A loop's length is fixed by its description; notes running past it wrap and do not lengthen
    // it.
    if (loop) return loopLength;
    float end = 0.0f;
    for (const SynthNote& n : notes) end = std::max(end, n.start + n.length);
    return end;
}

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// One cycle of sine, looked up with linear interpolation: far cheaper than std::sin per
// sample, and within 1e-6 of it.
constexpr int kSineSize = 4096;

// The extra last entry repeats the start of the cycle, so interpolating from entry 4095 can read i
// + 1 without a wrap. The table is built on first use.
const std::array<float, kSineSize + 1>& SineTable() {
    static const auto table = [] {
        std::array<float, kSineSize + 1> t{};
        for (int i = 0; i <= kSineSize; ++i)
            t[static_cast<std::size_t>(i)] = static_cast<float>(std::sin(kTwoPi * i / kSineSize));
        return t;
    }();
    return table;
}

// `p` is the phase in [0, 1).
double Wave(SynthNote::Wave wave, double p, std::uint32_t& noise) {
    switch (wave) {
        case SynthNote::Wave::Sine: {
            const double x = p * kSineSize;
            const auto i = static_cast<std::size_t>(x);
            const double f = x - static_cast<double>(i);
            const auto& t = SineTable();
            return t[i] + (t[i + 1] - t[i]) * f;
        }
        case SynthNote::Wave::Triangle:
            return p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p;
        case SynthNote::Wave::Square:
            return p < 0.5 ? 0.6 : -0.6;  // squares are loud: kept level with the others
        case SynthNote::Wave::Saw:
            return (2.0 * p - 1.0) * 0.7;
        case SynthNote::Wave::Noise:
            noise = noise * 1664525u + 1013904223u;  // a plain LCG: repeatable, cheap
            // The top 24 bits divided by 2^23 give 0 to just under 2, shifted to [-1, 1). The
            // phase plays no part, so `hz` does not change the noise.
            return static_cast<double>(noise >> 8) / 8388608.0 - 1.0;
    }
    return 0.0;
}

void AddNote(const SynthNote& n, int rate, std::vector<float>& out, bool wrap,
             std::uint32_t& noise) {
    const auto frames = static_cast<std::int64_t>(std::llround(n.length * rate));
    // Written as a negated comparison so that a NaN frequency is refused as well; the logarithm
    // below needs a positive ratio.
    if (frames <= 0 || out.empty() || !(n.hz > 0.0f)) return;
    const auto first = static_cast<std::int64_t>(std::llround(n.start * rate));
    // At least one sample, so the envelope never divides by zero.
    const auto attack = std::max<std::int64_t>(1, std::llround(n.attack * rate));
    const auto fadeFrom = frames * 3 / 4;
    const double endHz = n.endHz > 0.0f ? n.endHz : n.hz;
    // Steps per sample, multiplied in rather than computed afresh: a minute of music renders
    // in a blink. exp(-6.9) is about -60 dB: the note has died away at its end.
    const double sweepStep = std::exp(std::log(endHz / n.hz) / static_cast<double>(frames));
    const double decayStep = std::exp(-6.9 / static_cast<double>(frames));
    // The vibrato is slow: its wobble is worked out every 32 samples.
    constexpr int kWobbleEvery = 32;
    const auto size = static_cast<std::int64_t>(out.size());
    double hz = n.hz;
    double decay = 1.0;
    double wobble = 1.0;
    double phase = 0.0;
    // A looped note may start beyond the buffer's end, so its start is brought into range here;
    // later crossings are caught in the loop.
    std::int64_t at = wrap ? first % size : first;
    for (std::int64_t i = 0; i < frames; ++i, ++at) {
        if (at >= size) {
            if (!wrap) break;
            at = 0;
        }
        double env = i < attack ? static_cast<double>(i) / static_cast<double>(attack) : 1.0;
        if (n.sustain) {
            // With 1000 frames the fade begins after 750, and at 875 the level is 125 / 250, or
            // half.
            if (i > fadeFrom)
                env *= static_cast<double>(frames - i) / static_cast<double>(frames - fadeFrom);
        } else if (i >= attack) {
            env *= decay;
            decay *= decayStep;
        }
        // Depth is in semitones: a depth of 1 swings the frequency by a factor of up to 2^(1/12),
        // about 1.06, either way.
        if (n.vibratoDepth > 0.0f && i % kWobbleEvery == 0)
            wobble = std::exp2(n.vibratoDepth / 12.0 *
                               std::sin(kTwoPi * n.vibratoHz * static_cast<double>(i) / rate));
        out[static_cast<std::size_t>(at)] +=
            static_cast<float>(Wave(n.wave, phase, noise) * env * n.gain);
        phase += hz * wobble / rate;
        // Keeps the phase in the [0, 1) that Wave and its table lookup need, even when one step
        // covers more than a whole cycle.
        if (phase >= 1.0) phase -= std::floor(phase);
        hz *= sweepStep;
    }
}

}  // namespace

SoundRender::SoundRender(SynthSound sound, int sampleRate)
    : sound_(std::move(sound)), rate_(sampleRate) {
    if (rate_ > 0)
        out_.assign(static_cast<std::size_t>(std::llround(sound_.Duration() * rate_)), 0.0f);
    // With no samples to make, the job is finished at once and Take gives an empty vector.
    if (rate_ <= 0 || out_.empty()) done_ = true;
}

bool SoundRender::Step(std::size_t samples) {
    if (done_) return true;
    std::size_t made = 0;
    while (next_ < sound_.notes.size() && (made == 0 || made < samples)) {
        const SynthNote& n = sound_.notes[next_++];
        AddNote(n, rate_, out_, sound_.loop, noise_);
        // The extra 1 lets notes of no length count towards the budget too, so a long run of them
        // cannot hold up one step.
        made += static_cast<std::size_t>(std::max(0.0f, n.length) * rate_) + 1;
    }
    if (next_ < sound_.notes.size()) return false;
    float loudest = 0.0f;
    for (float s : out_) loudest = std::max(loudest, std::fabs(s));
    if (loudest > 0.0f) {
        // Scaling has to wait for every note, since overlapping notes add up. With a peak of 0.5
        // and a loudest sample of 2, all are multiplied by 0.25.
        const float k = sound_.peak / loudest;
        for (float& s : out_) s *= k;
    }
    // A few milliseconds of fade at the end, so a one-shot never stops on a click.
    if (!sound_.loop) {
        const std::size_t frames = out_.size();
        // At 48000 samples a second this is 121 samples, or half the sound if that is shorter. The
        // very last sample becomes zero.
        const std::size_t fade =
            std::min<std::size_t>(frames / 2, static_cast<std::size_t>(rate_ / 400 + 1));
        for (std::size_t i = 0; i < fade; ++i)
            out_[frames - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
    }
    done_ = true;
    return true;
}

std::vector<float> SoundRender::Take() {
    if (!done_) return {};
    // Moves the buffer out, so a second call returns an empty vector.
    return std::move(out_);
}

std::vector<float> RenderSound(const SynthSound& sound, int sampleRate) {
    SoundRender job(sound, sampleRate);
    // The largest budget lets a single step run through all the notes.
    job.Step(SIZE_MAX);
    return job.Take();
}

}  // namespace qv
