/*
 * Keeps the sound and music switches in step with the store, where a nonzero value means off. The
 * toggles only write their key and call Apply, which reads both keys back and passes a change on
 * to the labels, faces and audio service. Update calls Apply too, so a key changed elsewhere takes
 * the same path.
 */
#include "sound/SoundSettings.h"

#include "platform/AudioService.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/PrefStore.h"
#include "platform/Text.h"

namespace qv {

namespace {
constexpr Color kOn{58, 116, 222, 255};
constexpr Color kOff{88, 94, 112, 255};
}  // namespace

void SoundSettings::ApplySaved(const PrefStore& prefs, AudioService& audio) {
    audio.SetSoundOn(prefs.GetInt(kSoundOffKey) == 0);
    audio.SetMusicOn(prefs.GetInt(kMusicOffKey) == 0);
}

void SoundSettings::OnStart() {
    audio_ = engine().services().audio;
    // Forces the first Apply through even when the saved switches equal the members' defaults;
    // otherwise the labels and the service would not be set.
    applied_ = false;
    Apply();
}

void SoundSettings::Update(float /*dt*/) {
    Apply();
}

void SoundSettings::Apply() {
    const PrefStore& p = prefs();
    const bool sound = p.GetInt(kSoundOffKey) == 0;
    const bool music = p.GetInt(kMusicOffKey) == 0;
    if (applied_ && sound == soundOn && music == musicOn) return;
    applied_ = true;
    soundOn = sound;
    musicOn = music;
    if (soundText) soundText->text = soundOn ? "Sound: On" : "Sound: Off";
    if (musicText) musicText->text = musicOn ? "Music: On" : "Music: Off";
    if (soundFace) soundFace->color = soundOn ? kOn : kOff;
    if (musicFace) musicFace->color = musicOn ? kOn : kOff;
    if (audio_) {
        audio_->SetSoundOn(soundOn);
        audio_->SetMusicOn(musicOn);
    }
}

void SoundSettings::Open() {
    if (panel) panel->SetActive(true);
}

void SoundSettings::Close() {
    if (panel) panel->SetActive(false);
}

void SoundSettings::ToggleSound() {
    // The key holds the opposite of the switch, so writing 1 while sound is on turns it off.
    // Applying at once updates soundOn, so a second toggle in the same frame flips it back.
    prefs().SetInt(kSoundOffKey, soundOn ? 1 : 0);
    Apply();
}

void SoundSettings::ToggleMusic() {
    prefs().SetInt(kMusicOffKey, musicOn ? 1 : 0);
    Apply();
}

void SoundSettings::Register(ComponentRegistry& r) {
    r.AddField("panel", &SoundSettings::panel);
    r.AddField("soundText", &SoundSettings::soundText);
    r.AddField("musicText", &SoundSettings::musicText);
    r.AddField("soundFace", &SoundSettings::soundFace);
    r.AddField("musicFace", &SoundSettings::musicFace);
    r.AddField("soundOn", &SoundSettings::soundOn);
    r.AddField("musicOn", &SoundSettings::musicOn);
    r.AddMethod<SoundSettings>("Open", &SoundSettings::Open);
    r.AddMethod<SoundSettings>("Close", &SoundSettings::Close);
    r.AddMethod<SoundSettings>("ToggleSound", &SoundSettings::ToggleSound);
    r.AddMethod<SoundSettings>("ToggleMusic", &SoundSettings::ToggleMusic);
}

}  // namespace qv
