/*
 * Decides whether a named sound may start and tells the backend what to do through the On...
 * hooks. Load copies the book and builds recent_ and durations_ with one entry per sound, so one
 * index serves all three and is also what OnPlay gets. Play checks the switches and the per-sound
 * limits against now_, the clock that Advance moves. The setters call OnSwitches only when a value
 * really changes.
 */
#include "platform/AudioService.h"

#include <algorithm>

namespace qv {

namespace {
bool SameNote(const SynthNote& a, const SynthNote& b) {
    return a.wave == b.wave && a.hz == b.hz && a.endHz == b.endHz && a.start == b.start &&
           a.length == b.length && a.attack == b.attack && a.gain == b.gain &&
           a.vibratoHz == b.vibratoHz && a.vibratoDepth == b.vibratoDepth && a.sustain == b.sustain;
}

// Compares field by field with exact float equality. A field added to the sound or note types must
// be added here too, or a book differing only in that field counts as already loaded.
bool SameSound(const SynthSound& a, const SynthSound& b) {
    return a.name == b.name && a.peak == b.peak && a.maxVoices == b.maxVoices &&
           a.minGap == b.minGap && a.ducksMusic == b.ducksMusic && a.loop == b.loop &&
           a.loopLength == b.loopLength &&
           std::equal(a.notes.begin(), a.notes.end(), b.notes.begin(), b.notes.end(), SameNote);
}

bool SameBook(const SoundBook& a, const SoundBook& b) {
    return SameSound(a.music, b.music) && std::equal(a.sounds.begin(), a.sounds.end(),
                                                     b.sounds.begin(), b.sounds.end(), SameSound);
}
}  // namespace

void AudioService::Load(const SoundBook& book) {
    // A restart installs the same game again; rendering a minute of music twice is waste.
    if (loaded_ && SameBook(book, book_)) return;
    book_ = book;
    loaded_ = true;
    hasMusic_ = !book_.music.notes.empty() && book_.music.loopLength > 0.0f;
    recent_.assign(book_.sounds.size(), Recent{});
    durations_.clear();
    for (const SynthSound& s : book_.sounds) durations_.push_back(s.Duration());
    // Runs after the tables above are filled. OnSwitches follows because hasMusic_ may have
    // changed, and with it musicPlaying().
    OnLoad(book_);
    OnSwitches();
}

bool AudioService::Play(std::string_view name, float pitch) {
    // Written as a negation so that a NaN pitch is refused along with zero and negatives; the
    // division below relies on it.
    if (!soundOn_ || suspended_ || !(pitch > 0.0f)) return false;
    std::size_t i = 0;
    while (i < book_.sounds.size() && book_.sounds[i].name != name) ++i;
    if (i == book_.sounds.size()) return false;
    const SynthSound& sound = book_.sounds[i];
    Recent& r = recent_[i];
    std::erase_if(r.ends, [this](double end) { return end <= now_; });
    if (static_cast<int>(r.ends.size()) >= sound.maxVoices) return false;
    // lastStart begins at -1e9, so a sound's first start after a load passes this test for any
    // ordinary gap.
    if (now_ - r.lastStart < sound.minGap) return false;
    r.lastStart = now_;
    // A higher pitch ends sooner: a 1 s sound at pitch 2 started at time 10 holds its voice until
    // 10.5.
    r.ends.push_back(now_ + durations_[i] / pitch);
    OnPlay(i, pitch);
    return true;
}

void AudioService::SetSoundOn(bool on) {
    if (on == soundOn_) return;
    soundOn_ = on;
    OnSwitches();
}

void AudioService::SetMusicOn(bool on) {
    if (on == musicOn_) return;
    musicOn_ = on;
    OnSwitches();
}

void AudioService::SetSuspended(bool suspended) {
    if (suspended == suspended_) return;
    suspended_ = suspended;
    OnSwitches();
}

}  // namespace qv
