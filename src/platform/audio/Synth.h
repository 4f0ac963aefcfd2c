#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qv {

// What one note of a sound is made of. Frequencies sweep exponentially from `hz` to `endHz`
// over the note; the envelope rises linearly over `attack` and then falls exponentially,
// reaching about -60 dB at the note's end.
struct SynthNote {
    enum class Wave { Sine, Triangle, Square, Saw, Noise };
    Wave wave = Wave::Sine;
    float hz = 440.0f;
    float endHz = 0.0f;  // 0: no sweep
    float start = 0.0f;  // seconds from the sound's start
    float length = 0.2f;
    float attack = 0.005f;
    float gain = 1.0f;
    float vibratoHz = 0.0f;  // a slow wobble of the pitch, in semitones of `vibratoDepth`
    float vibratoDepth = 0.0f;
    bool sustain = false;  // hold the level and fade only over the last quarter (pads)
};

// A sound the game describes and the engine renders at start-up.
struct SynthSound {
    std::string name;
    std::vector<SynthNote> notes;
    float peak = 0.5f;  // the rendered sound is scaled so its loudest sample is this
    // How many of it may sound at once, and the shortest time between two starts: a burst of
    // requests (many runners paying on one frame) is thinned to a few.
    int maxVoices = 4;
    float minGap = 0.0f;
    bool ducksMusic = false;  // the music steps back while it plays (fanfares)
    // Notes running past the end wrap round to the start, so a loop has no seam.
    bool loop = false;
    float loopLength = 0.0f;  // seconds; only for loops

    float Duration() const;
};

// Everything the game hands the audio service: its sounds and its music loop.
struct SoundBook {
    std::vector<SynthSound> sounds;
    SynthSound music;  // loop = true
};

// Mono samples in [-1, 1] at `sampleRate`. Deterministic: the noise has a fixed seed.
std::vector<float> RenderSound(const SynthSound& sound, int sampleRate);

// The same, a few notes at a time: a minute of music is made over the first frames instead of
// holding up the first one. The result is RenderSound's, sample for sample.
class SoundRender {
  public:
    SoundRender(SynthSound sound, int sampleRate);
    // Renders notes until about `samples` samples of notes are made (at least one note);
    // true once the sound is finished.
    bool Step(std::size_t samples);
    bool done() const { return done_; }
    // The finished samples (empty before then).
    std::vector<float> Take();

  private:
    SynthSound sound_;
    int rate_;
    std::vector<float> out_;
    std::size_t next_ = 0;
    std::uint32_t noise_ = 0x5EEDu;
    bool done_ = false;
};

}  // namespace qv
