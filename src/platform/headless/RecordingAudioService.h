#pragma once

#include <string>
#include <vector>

#include "platform/AudioService.h"

namespace qv {

// No speaker: every sound started is written down with its pitch, after the same switches
// and thinning a player's device applies. Nothing is rendered.
class RecordingAudioService final : public AudioService {
  public:
    struct Started {
        std::string name;
        float pitch = 1.0f;
    };

    // Every sound started, oldest first, up to kKept; a long simulated run stops writing them
    // down there and only counts.
    static constexpr std::size_t kKept = 100000;
    std::vector<Started> started;
    std::size_t notKept = 0;
    int loads = 0;

  protected:
    void OnLoad(const SoundBook&) override { ++loads; }
    void OnPlay(std::size_t sound, float pitch) override;
    void OnSwitches() override {}
};

}  // namespace qv
