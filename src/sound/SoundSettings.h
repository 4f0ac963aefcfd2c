#pragma once

#include "platform/Component.h"

namespace qv {

class AudioService;
class GameObject;
class PrefStore;
class Image;
class Text;

// The settings panel behind the gear: the sound and music switches, kept in the store (both
// on in a new game) and read every frame, so a restored game or a changed key is heard at
// once; the labels and the audio service follow whenever they change. The panel is a column of
// rows; later settings add rows.
class SoundSettings : public Component {
    QV_COMPONENT(SoundSettings)
  public:
    static constexpr const char* kSoundOffKey = "SoundOff";
    static constexpr const char* kMusicOffKey = "MusicOff";

    GameObject* panel = nullptr;
    Text* soundText = nullptr;
    Text* musicText = nullptr;
    Image* soundFace = nullptr;  // each switch's face: bright when on, grey when off
    Image* musicFace = nullptr;
    bool soundOn = true;
    bool musicOn = true;

    // The saved switches, for the service before any scene has this component (the profile
    // scene every launch passes through).
    static void ApplySaved(const PrefStore& prefs, AudioService& audio);

    void OnStart() override;
    void Update(float dt) override;

    void Open();
    void Close();
    void ToggleSound();
    void ToggleMusic();

  private:
    void Apply();

    AudioService* audio_ = nullptr;
    bool applied_ = false;  // the labels and the service show soundOn and musicOn
};

}  // namespace qv
