#pragma once

#include "platform/Component.h"

namespace qv {

class AudioService;
class GameObject;
class Image;
class Text;

// The settings panel behind the gear: the sound and music switches, kept in the store (both
// on in a new game) and handed to the audio service every frame, so a restored game or a
// changed key is heard at once. The panel is a column of rows; later settings add rows.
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

    void OnStart() override;
    void Update(float dt) override;

    void Open();
    void Close();
    void ToggleSound();
    void ToggleMusic();

  private:
    void Apply();

    AudioService* audio_ = nullptr;
};

}  // namespace qv
