#include <benchmark/benchmark.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/audio/Mixer.h"
#include "platform/audio/Synth.h"
#include "sound/GameSounds.h"

namespace {

constexpr int kRate = 22050;
constexpr int kCallback = 1024;  // the desktop device's buffer

void LoadGame(qv::Mixer& m) {
    const qv::SoundBook book = qv::GameSoundBook();
    std::vector<qv::Mixer::Clip> clips;
    for (const auto& s : book.sounds) clips.push_back({qv::RenderSound(s, kRate), s.ducksMusic});
    m.SetClips(std::move(clips));
    m.SetMusic(qv::RenderSound(book.music, kRate));
}

// One second of the desktop's sound, mixed in the device's callbacks: the music under a busy
// moment (a coin, a merge, a purchase and a fanfare starting in every callback, each voice
// slot full). "perSoundSecond" is the mixing time per second of sound: 10 ms would be 1 % of a
// core.
void BM_MixOneSecond(benchmark::State& state) {
    qv::Mixer m(kRate);
    LoadGame(m);
    std::vector<std::int16_t> out(kCallback);
    const int callbacks = kRate / kCallback + 1;
    for (auto _ : state) {
        for (int c = 0; c < callbacks; ++c) {
            for (std::size_t sound : {0u, 1u, 4u, 6u}) m.Start(sound, 1.0f + 0.1f * (c % 4));
            m.Mix(out.data(), kCallback);
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["voices"] = m.activeVoices();
    // Seconds of sound per second of mixing, inverted: the real-time cost.
    state.counters["perSoundSecond"] =
        benchmark::Counter(static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MixOneSecond)->Unit(benchmark::kMillisecond);

// The quiet case most play is in: the music alone.
void BM_MixOneSecondMusicOnly(benchmark::State& state) {
    qv::Mixer m(kRate);
    LoadGame(m);
    std::vector<std::int16_t> out(kCallback);
    const int callbacks = kRate / kCallback + 1;
    for (auto _ : state) {
        for (int c = 0; c < callbacks; ++c) m.Mix(out.data(), kCallback);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["perSoundSecond"] =
        benchmark::Counter(static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MixOneSecondMusicOnly)->Unit(benchmark::kMillisecond);

// Start-up: every sound and the minute of music, made from their notes.
void BM_RenderSoundBook(benchmark::State& state) {
    const qv::SoundBook book = qv::GameSoundBook();
    for (auto _ : state) {
        for (const auto& s : book.sounds) benchmark::DoNotOptimize(qv::RenderSound(s, kRate));
        benchmark::DoNotOptimize(qv::RenderSound(book.music, kRate));
    }
}
BENCHMARK(BM_RenderSoundBook)->Unit(benchmark::kMillisecond);

}  // namespace
