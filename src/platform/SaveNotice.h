#pragma once

#include "platform/Component.h"

namespace qv {

class GameObject;
class Text;

// Tells the player once, for a few seconds, that progress is not being saved and why. Lives on
// an object that stays shown; `panel` is what it shows.
class SaveNotice : public Component {
    QV_COMPONENT(SaveNotice)
  public:
    GameObject* panel = nullptr;
    Text* reason = nullptr;  // the system's reason ("No space left on device")
    Text* detail = nullptr;  // what could not be done, with the file
    float seconds = 8.0f;

    void Update(float dt) override;

  private:
    bool told_ = false;
    float left_ = 0.0f;
};

}  // namespace qv
