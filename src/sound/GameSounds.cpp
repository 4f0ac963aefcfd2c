#include "sound/GameSounds.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace qv {

namespace {

using Wave = SynthNote::Wave;

// Equal temperament from A4; n is semitones from A4.
float Note(int n) {
    return 440.0f * std::exp2(static_cast<float>(n) / 12.0f);
}

SynthNote Tone(Wave wave, float hz, float start, float length, float gain, float endHz = 0.0f,
               float attack = 0.004f) {
    SynthNote n;
    n.wave = wave;
    n.hz = hz;
    n.endHz = endHz;
    n.start = start;
    n.length = length;
    n.gain = gain;
    n.attack = attack;
    return n;
}

SynthSound Sound(const char* name, float peak, std::vector<SynthNote> notes) {
    SynthSound s;
    s.name = name;
    s.peak = peak;
    s.notes = std::move(notes);
    return s;
}

// A bright rising blip: a quick upward sweep and a ringing note after it.
SynthSound Merge() {
    SynthSound s = Sound("merge", 0.55f,
                         {Tone(Wave::Sine, 520.0f, 0.0f, 0.09f, 0.8f, 900.0f, 0.003f),
                          Tone(Wave::Triangle, 1040.0f, 0.06f, 0.28f, 0.7f),
                          Tone(Wave::Sine, 2080.0f, 0.06f, 0.12f, 0.18f)});
    s.maxVoices = 3;
    s.minGap = 0.05f;
    return s;
}

// Soft and short, so a busy lane is a patter, not a buzz; thinned to three at once.
SynthSound Coin() {
    SynthSound s = Sound("coin", 0.26f,
                         {Tone(Wave::Sine, 1760.0f, 0.0f, 0.07f, 0.7f, 0.0f, 0.002f),
                          Tone(Wave::Sine, 2637.0f, 0.025f, 0.09f, 0.45f, 0.0f, 0.002f)});
    s.maxVoices = 3;
    s.minGap = 0.07f;
    return s;
}

// A falling thump with a little rustle: something has landed.
SynthSound GiftDrop() {
    SynthSound s = Sound("giftDrop", 0.45f,
                         {Tone(Wave::Sine, 320.0f, 0.0f, 0.2f, 1.0f, 110.0f, 0.002f),
                          Tone(Wave::Noise, 1.0f, 0.0f, 0.06f, 0.25f)});
    s.maxVoices = 2;
    return s;
}

// Paper torn open, then three notes up.
SynthSound GiftOpen() {
    SynthSound s = Sound("giftOpen", 0.5f,
                         {Tone(Wave::Noise, 1.0f, 0.0f, 0.08f, 0.35f),
                          Tone(Wave::Triangle, Note(3), 0.03f, 0.16f, 0.6f),     // C5
                          Tone(Wave::Triangle, Note(7), 0.09f, 0.16f, 0.6f),     // E5
                          Tone(Wave::Triangle, Note(10), 0.15f, 0.30f, 0.6f)});  // G5
    s.maxVoices = 2;
    return s;
}

// Two bright notes, a fourth apart, with a shimmer: money well spent.
SynthSound Purchase() {
    SynthSound s = Sound("purchase", 0.5f,
                         {Tone(Wave::Triangle, Note(14), 0.0f, 0.12f, 0.7f),   // B5
                          Tone(Wave::Triangle, Note(19), 0.07f, 0.35f, 0.7f),  // E6
                          Tone(Wave::Sine, Note(31), 0.07f, 0.15f, 0.15f),
                          Tone(Wave::Noise, 1.0f, 0.07f, 0.05f, 0.08f)});
    s.maxVoices = 2;
    s.minGap = 0.05f;
    return s;
}

// Two low, dull pulses going down: not now. Soft, since it answers a player's mistake.
SynthSound Refusal() {
    SynthSound s = Sound("refusal", 0.32f,
                         {Tone(Wave::Square, 196.0f, 0.0f, 0.1f, 0.8f, 185.0f),
                          Tone(Wave::Square, 165.0f, 0.12f, 0.16f, 0.8f, 150.0f)});
    s.maxVoices = 1;
    s.minGap = 0.2f;
    return s;
}

// An arpeggio up to a held major chord, an octave of sine under it.
SynthSound LevelUp() {
    std::vector<SynthNote> notes;
    const std::array<int, 4> steps{3, 7, 10, 15};  // C5 E5 G5 C6
    for (std::size_t i = 0; i < steps.size(); ++i)
        notes.push_back(Tone(Wave::Triangle, Note(steps[i]), 0.11f * i, 0.3f, 0.6f));
    for (int n : {3, 7, 10, 15}) {
        SynthNote chord = Tone(Wave::Triangle, Note(n), 0.44f, 1.1f, 0.35f, 0.0f, 0.02f);
        chord.vibratoHz = 5.0f;
        chord.vibratoDepth = 0.08f;
        notes.push_back(chord);
    }
    notes.push_back(Tone(Wave::Sine, Note(-9), 0.44f, 1.1f, 0.5f, 0.0f, 0.02f));  // C4
    SynthSound s = Sound("levelUp", 0.6f, std::move(notes));
    s.maxVoices = 1;
    s.ducksMusic = true;
    return s;
}

// A shorter call for a kind never seen before: a rising fifth and a sparkle.
SynthSound NewKind() {
    SynthNote top = Tone(Wave::Triangle, Note(15), 0.14f, 0.7f, 0.6f);  // C6
    top.vibratoHz = 6.0f;
    top.vibratoDepth = 0.1f;
    SynthSound s = Sound("newKind", 0.55f,
                         {Tone(Wave::Triangle, Note(10), 0.0f, 0.2f, 0.6f),  // G5
                          top, Tone(Wave::Sine, Note(27), 0.2f, 0.1f, 0.15f),
                          Tone(Wave::Sine, Note(34), 0.28f, 0.1f, 0.12f),
                          Tone(Wave::Sine, Note(3), 0.14f, 0.7f, 0.3f)});
    s.maxVoices = 1;
    s.ducksMusic = true;
    return s;
}

// A run of chimes up a major scale: a gift for watching.
SynthSound Reward() {
    std::vector<SynthNote> notes;
    const std::array<int, 6> steps{10, 12, 14, 15, 19, 22};  // G5 A5 B5 C6 E6 G6
    for (std::size_t i = 0; i < steps.size(); ++i)
        notes.push_back(Tone(Wave::Sine, Note(steps[i]), 0.07f * i, 0.45f, 0.55f));
    notes.push_back(Tone(Wave::Triangle, Note(3), 0.35f, 0.8f, 0.3f, 0.0f, 0.02f));
    SynthSound s = Sound("reward", 0.55f, std::move(notes));
    s.maxVoices = 1;
    s.ducksMusic = true;
    return s;
}

// A small wooden click for every button.
SynthSound Tap() {
    SynthSound s = Sound("tap", 0.25f,
                         {Tone(Wave::Sine, 950.0f, 0.0f, 0.045f, 0.8f, 620.0f, 0.001f),
                          Tone(Wave::Noise, 1.0f, 0.0f, 0.012f, 0.2f, 0.0f, 0.001f)});
    s.maxVoices = 2;
    s.minGap = 0.04f;
    return s;
}

// A calm loop: C, A minor, F, G at 75 beats a minute, five times round in 64 seconds. Soft
// pads, a bass note a bar, a slow arpeggio whose pattern changes each time round, and a
// simple tune over the last three rounds. Everything is sine or triangle, nothing sharp.
SynthSound Music() {
    constexpr float kBeat = 0.8f;
    constexpr float kBar = 4 * kBeat;
    constexpr int kBars = 20;
    // Chord tones as semitones from A4, low to high, and the bass note.
    struct Chord {
        std::array<int, 3> tones;
        int bass;
    };
    const std::array<Chord, 4> chords{{
        {{-9, -5, -2}, -21},    // C major: C4 E4 G4, C3
        {{-12, -9, -5}, -24},   // A minor: A3 C4 E4, A2
        {{-16, -12, -9}, -28},  // F major: F3 A3 C4, F2
        {{-14, -10, -7}, -26},  // G major: G3 B3 D4, G2
    }};
    // Arpeggio patterns (indices into the chord, an octave up; -1 is a rest), one per round.
    const std::array<std::array<int, 4>, 5> patterns{
        {{0, 1, 2, 1}, {0, 2, 1, -1}, {2, 1, 0, 1}, {0, 1, 2, 2}, {1, -1, 2, 0}}};
    // The tune: one note a beat over each bar of a round (-99 rests), in C major pentatonic.
    const std::array<std::array<int, 4>, 4> tune{
        {{7, -99, 10, 12}, {15, -99, 12, 10}, {3, 7, -99, 5}, {2, -99, -99, -99}}};

    SynthSound s;
    s.name = "music";
    s.loop = true;
    s.loopLength = kBars * kBar;
    s.peak = 0.7f;
    for (int bar = 0; bar < kBars; ++bar) {
        const Chord& c = chords[static_cast<std::size_t>(bar % 4)];
        const int round = bar / 4;
        const float t = bar * kBar;
        for (int tone : c.tones) {
            SynthNote pad = Tone(Wave::Triangle, Note(tone), t, kBar + 0.4f, 0.16f, 0.0f, 0.6f);
            pad.sustain = true;
            pad.vibratoHz = 0.3f;
            pad.vibratoDepth = 0.05f;
            s.notes.push_back(pad);
        }
        SynthNote bass = Tone(Wave::Sine, Note(c.bass), t, kBar, 0.5f, 0.0f, 0.03f);
        s.notes.push_back(bass);
        const auto& pattern = patterns[static_cast<std::size_t>(round)];
        for (int beat = 0; beat < 4; ++beat) {
            const int pick = pattern[static_cast<std::size_t>(beat)];
            if (pick < 0) continue;
            s.notes.push_back(Tone(Wave::Sine, Note(c.tones[static_cast<std::size_t>(pick)] + 12),
                                   t + beat * kBeat, 1.4f, 0.22f, 0.0f, 0.01f));
        }
        if (round >= 2) {
            const auto& line = tune[static_cast<std::size_t>(bar % 4)];
            for (int beat = 0; beat < 4; ++beat) {
                const int n = line[static_cast<std::size_t>(beat)];
                if (n == -99) continue;
                SynthNote note =
                    Tone(Wave::Triangle, Note(n), t + beat * kBeat, 1.2f, 0.2f, 0.0f, 0.03f);
                note.vibratoHz = 4.5f;
                note.vibratoDepth = 0.06f;
                s.notes.push_back(note);
            }
        }
    }
    return s;
}

}  // namespace

SoundBook GameSoundBook() {
    SoundBook book;
    book.sounds = {Merge(),   Coin(),    GiftDrop(), GiftOpen(), Purchase(),
                   Refusal(), LevelUp(), NewKind(),  Reward(),   Tap()};
    book.music = Music();
    return book;
}

float MergePitch(int kind) {
    constexpr std::array<int, 5> kPentatonic{0, 2, 4, 7, 9};
    const int k = std::max(kind, 1);
    // Step 0 for kind 1 up to step 10 (two octaves) at kind 50 and beyond.
    const int step =
        std::min(10, static_cast<int>(std::lround(10.0 * std::log(k) / std::log(50.0))));
    const int semitones = 12 * (step / 5) + kPentatonic[static_cast<std::size_t>(step % 5)];
    return std::exp2(static_cast<float>(semitones) / 12.0f);
}

}  // namespace qv
