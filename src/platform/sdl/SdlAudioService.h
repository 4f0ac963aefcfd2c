#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/AudioService.h"
#include "platform/audio/Mixer.h"

namespace qv {

// The desktop's sound: one SDL audio device (mono, 16-bit, 22,050 Hz) whose callback runs the
// mixer on SDL's audio thread. The game thread only queues starts and flips atomics; the
// device's lock is taken only to hand over a new sound book. Without an audio device (none
// on the machine, SDL_AUDIODRIVER naming none that works) the game plays on silently.
//
// A callback that comes much later than the buffer's length after the one before, or that
// takes longer than that to mix, is counted as an underrun: the device ran dry.
class SdlAudioService final : public AudioService {
  public:
    static constexpr int kRate = 22050;
    static constexpr int kBufferFrames = 1024;  // 46 ms: small enough to feel at once

    SdlAudioService();
    ~SdlAudioService() override;
    SdlAudioService(const SdlAudioService&) = delete;
    SdlAudioService& operator=(const SdlAudioService&) = delete;

    // Opens the device; false (with the reason) when there is none. SDL's audio subsystem is
    // started here and stopped with the service.
    bool Open(std::string& error);
    bool open() const { return device_ != 0; }
    // Closes the device (before SDL itself is stopped).
    void Close();
    const std::string& driver() const { return driver_; }

    std::uint64_t callbacks() const { return callbacks_.load(std::memory_order_relaxed); }
    std::uint64_t underruns() const { return underruns_.load(std::memory_order_relaxed); }
    double secondsMixed() const { return static_cast<double>(callbacks()) * frames_ / rate_; }
    Mixer& mixer() { return *mixer_; }

  protected:
    void OnLoad(const SoundBook& book) override;
    void OnPlay(std::size_t sound, float pitch) override;
    void OnSwitches() override;
    void OnAdvance() override;

  private:
    static void Callback(void* self, std::uint8_t* stream, int bytes);

    std::unique_ptr<Mixer> mixer_;
    std::unique_ptr<SoundRender> music_;  // the music being made, a little each frame
    std::uint32_t device_ = 0;
    bool subsystem_ = false;
    int rate_ = kRate;
    int frames_ = kBufferFrames;
    std::string driver_;
    std::atomic<std::uint64_t> callbacks_{0};
    std::atomic<std::uint64_t> underruns_{0};
    std::uint64_t lastCallback_ = 0;          // audio thread only: performance counter
    std::atomic<bool> restartTiming_{false};  // the device was paused: no gap to measure
};

}  // namespace qv
