#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/Synth.h"

namespace qv {

// The device's sound: short sounds by name over a music loop. The game hands its sound book
// over once at start-up (Load); every call after that is the game thread's and returns at
// once. The switches and the thinning of bursts are kept here, so every backend (and the
// headless recorder) applies the same rules.
class AudioService {
  public:
    virtual ~AudioService() = default;

    // Replaces the sounds and the music. A backend renders them here (once per book: the same
    // book loaded again after a restart is kept).
    void Load(const SoundBook& book);
    // Starts a sound at a pitch (1 = as made, 2 = an octave up). False when it was not
    // started: sound off, hidden, an unknown name, or thinned away.
    bool Play(std::string_view name, float pitch = 1.0f);
    // Game time for the thinning; the host steps it every frame, and the backend does a
    // little of its start-up work (making the music) in each.
    void Advance(double seconds) {
        now_ += seconds;
        // The first frames are the game's own start-up: the backend's work waits for them.
        if (frames_ < kStartFrames)
            ++frames_;
        else
            OnAdvance();
    }

    void SetSoundOn(bool on);
    void SetMusicOn(bool on);
    // Hidden or minimised: silent, and the music keeps its place for the return.
    void SetSuspended(bool suspended);
    bool soundOn() const { return soundOn_; }
    bool musicOn() const { return musicOn_; }
    bool suspended() const { return suspended_; }
    // The music is heard: on, not suspended, and there is music.
    bool musicPlaying() const { return musicOn_ && !suspended_ && hasMusic_; }
    const SoundBook& book() const { return book_; }

  protected:
    // The backend's part: a new book to render, a sound to start (an index into the book's
    // sounds), and the switches having changed (read them through the accessors).
    virtual void OnLoad(const SoundBook& book) = 0;
    virtual void OnPlay(std::size_t sound, float pitch) = 0;
    virtual void OnSwitches() = 0;
    virtual void OnAdvance() {}

    // How many samples of notes a frame may make of the music: a few milliseconds' work.
    static constexpr std::size_t kMusicSamplesPerFrame = 150000;
    static constexpr int kStartFrames = 10;

  private:
    struct Recent {
        std::vector<double> ends;  // when each voice started lately will have finished
        double lastStart = -1e9;
    };

    SoundBook book_;
    std::vector<Recent> recent_;
    std::vector<float> durations_;
    bool loaded_ = false;
    bool hasMusic_ = false;
    bool soundOn_ = true;
    bool musicOn_ = true;
    bool suspended_ = false;
    double now_ = 0.0;
    int frames_ = 0;
};

}  // namespace qv
