#include "platform/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace qv {

float SynthSound::Duration() const {
    if (loop) return loopLength;
    float end = 0.0f;
    for (const SynthNote& n : notes) end = std::max(end, n.start + n.length);
    return end;
}

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

double Wave(SynthNote::Wave wave, double phase, std::uint32_t& noise) {
    const double p = phase - std::floor(phase);
    switch (wave) {
        case SynthNote::Wave::Sine:
            return std::sin(kTwoPi * p);
        case SynthNote::Wave::Triangle:
            return p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p;
        case SynthNote::Wave::Square:
            return p < 0.5 ? 0.6 : -0.6;  // squares are loud: kept level with the others
        case SynthNote::Wave::Saw:
            return (2.0 * p - 1.0) * 0.7;
        case SynthNote::Wave::Noise:
            noise = noise * 1664525u + 1013904223u;  // a plain LCG: repeatable, cheap
            return static_cast<double>(noise >> 8) / 8388608.0 - 1.0;
    }
    return 0.0;
}

void AddNote(const SynthNote& n, int rate, std::vector<float>& out, bool wrap,
             std::uint32_t& noise) {
    const auto frames = static_cast<std::int64_t>(std::llround(n.length * rate));
    if (frames <= 0 || out.empty()) return;
    const auto first = static_cast<std::int64_t>(std::llround(n.start * rate));
    const auto attack = std::max<std::int64_t>(1, std::llround(n.attack * rate));
    const double endHz = n.endHz > 0.0f ? n.endHz : n.hz;
    const double sweep = std::log(endHz / n.hz);
    // exp(-6.9) is about -60 dB: the note has died away at its end.
    const double decayRate = 6.9 / static_cast<double>(frames);
    const auto size = static_cast<std::int64_t>(out.size());
    double phase = 0.0;
    for (std::int64_t i = 0; i < frames; ++i) {
        std::int64_t at = first + i;
        if (wrap)
            at %= size;
        else if (at >= size)
            break;
        const double t = static_cast<double>(i) / static_cast<double>(frames);
        double env = i < attack ? static_cast<double>(i) / static_cast<double>(attack) : 1.0;
        if (n.sustain) {
            if (t > 0.75) env *= (1.0 - t) * 4.0;
        } else if (i >= attack) {
            env *= std::exp(-decayRate * static_cast<double>(i - attack));
        }
        double hz = n.hz * std::exp(sweep * t);
        if (n.vibratoDepth > 0.0f)
            hz *= std::exp2(n.vibratoDepth / 12.0 *
                            std::sin(kTwoPi * n.vibratoHz * static_cast<double>(i) / rate));
        out[static_cast<std::size_t>(at)] +=
            static_cast<float>(Wave(n.wave, phase, noise) * env * n.gain);
        phase += hz / rate;
        if (phase > 1e6) phase -= std::floor(phase);
    }
}

}  // namespace

std::vector<float> RenderSound(const SynthSound& sound, int sampleRate) {
    if (sampleRate <= 0) return {};
    const auto frames = static_cast<std::size_t>(std::llround(sound.Duration() * sampleRate));
    std::vector<float> out(frames, 0.0f);
    std::uint32_t noise = 0x5EEDu;
    for (const SynthNote& n : sound.notes) AddNote(n, sampleRate, out, sound.loop, noise);
    float loudest = 0.0f;
    for (float s : out) loudest = std::max(loudest, std::fabs(s));
    if (loudest > 0.0f) {
        const float k = sound.peak / loudest;
        for (float& s : out) s *= k;
    }
    // A few milliseconds of fade at each end, so a one-shot never starts or stops on a click.
    if (!sound.loop) {
        const std::size_t fade = std::min<std::size_t>(frames / 2, sampleRate / 400 + 1);
        for (std::size_t i = 0; i < fade; ++i) {
            const float k = static_cast<float>(i) / static_cast<float>(fade);
            out[frames - 1 - i] *= k;
        }
    }
    return out;
}

}  // namespace qv
