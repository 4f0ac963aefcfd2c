#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/AudioService.h"

namespace qv {

// The browser's sound through Web Audio (quorvane_audio.js): the sounds are made here and
// handed to the page as audio buffers; the page plays them, loops the music and ducks it. The
// context runs from the first touch on, and is suspended while the page is hidden.
class WebAudioService final : public AudioService {
  public:
    static constexpr int kRate = 22050;

    WebAudioService();
    bool available() const { return available_; }
    // While held (the game's start), no sound is made ahead of being played.
    void HoldMaking(bool hold) { holdMaking_ = hold; }

  protected:
    void OnLoad(const SoundBook& book) override;
    void OnPlay(std::size_t sound, float pitch) override;
    void OnSwitches() override;
    void OnAdvance() override;

  private:
    // Hands sound `i` of the book to the page, made now.
    void MakeClip(std::size_t i);

    bool available_ = false;
    // The sounds are made a few a frame, and any one at once when it is first played: all
    // of them in the first frame would hold a slow phone's start up.
    std::vector<bool> made_;
    std::size_t nextClip_ = 0;
    bool holdMaking_ = false;
    bool musicWaits_ = false;             // the music is still to be started
    std::unique_ptr<SoundRender> music_;  // the music being made, a little each frame
};

}  // namespace qv
