#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace qv {

// Mixes short sounds over a music loop into mono 16-bit samples. Two threads use it: the game
// thread starts sounds and flips the switches, the audio thread calls Mix. Neither waits for
// the other: starts go through a fixed ring of commands and the switches are atomics, and Mix
// neither allocates nor locks. SetClips and SetMusic replace the sounds themselves and must not
// run while Mix does (the backend holds its device's lock, or the device is not running yet).
class Mixer {
  public:
    static constexpr int kVoices = 24;
    static constexpr std::size_t kQueue = 64;

    struct Clip {
        std::vector<float> samples;
        bool ducksMusic = false;
    };

    explicit Mixer(int sampleRate) : rate_(sampleRate) {}

    void SetClips(std::vector<Clip> clips);
    void SetMusic(std::vector<float> loop);

    // Game thread. A start that finds the ring full is dropped (the ring holds a second of
    // starts at any sane rate).
    void Start(std::size_t clip, float pitch, float gain = 1.0f);
    void SetSoundOn(bool on) { soundOn_.store(on, std::memory_order_relaxed); }
    void SetMusicOn(bool on) { musicOn_.store(on, std::memory_order_relaxed); }
    void SetPaused(bool paused) { paused_.store(paused, std::memory_order_relaxed); }

    // Audio thread: fills `out` with `frames` samples.
    void Mix(std::int16_t* out, int frames);
    // The float mix before conversion, for tests and the benchmark.
    void MixFloat(float* out, int frames);

    int sampleRate() const { return rate_; }
    // Audio thread's view, for tests: voices sounding now and the music's place in its loop.
    int activeVoices() const { return active_.load(std::memory_order_relaxed); }
    std::size_t musicPosition() const { return musicPos_.load(std::memory_order_relaxed); }
    std::uint64_t droppedStarts() const { return dropped_.load(std::memory_order_relaxed); }
    std::uint64_t clippedSamples() const { return clipped_.load(std::memory_order_relaxed); }

    // Levels: the music sits well under the sounds, and further under a fanfare.
    static constexpr float kMusicLevel = 0.32f;
    static constexpr float kDuckedLevel = 0.10f;
    static constexpr float kSoundLevel = 0.8f;

  private:
    struct Command {
        std::uint32_t clip = 0;
        float pitch = 1.0f;
        float gain = 1.0f;
    };
    struct Voice {
        const Clip* clip = nullptr;
        double pos = 0.0;
        double step = 1.0;
        float gain = 1.0f;
    };

    void TakeCommands();

    int rate_;
    std::vector<Clip> clips_;
    std::vector<float> music_;
    std::array<Command, kQueue> queue_{};
    std::atomic<std::size_t> head_{0};  // written by the game thread
    std::atomic<std::size_t> tail_{0};  // written by the audio thread
    std::array<Voice, kVoices> voices_{};
    std::atomic<bool> soundOn_{true};
    std::atomic<bool> musicOn_{true};
    std::atomic<bool> paused_{false};
    std::atomic<int> active_{0};
    std::atomic<std::size_t> musicPos_{0};
    std::atomic<std::uint64_t> dropped_{0};
    std::atomic<std::uint64_t> clipped_{0};
    float musicGain_ = 0.0f;  // follows its target smoothly, so switching never clicks
};

}  // namespace qv
