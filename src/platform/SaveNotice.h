#pragma once

#include <string>

#include "platform/Component.h"

namespace qv {

class GameObject;
class Text;

// Tells the player once, for a few seconds each, that the saved game could not be read (and
// where it was kept), and that progress is not being saved and why. Lives on an object that
// stays shown; the panels are what it shows, one at a time.
class SaveNotice : public Component {
    QV_COMPONENT(SaveNotice)
  public:
    GameObject* panel = nullptr;
    Text* reason = nullptr;  // the system's reason ("No space left on device")
    Text* detail = nullptr;  // what could not be done, with the file
    // The saved game could not be read: the title says whether a copy was kept, the detail
    // where, or why not.
    GameObject* unreadablePanel = nullptr;
    Text* unreadableTitle = nullptr;
    Text* unreadableDetail = nullptr;
    std::string keptText;
    std::string notKeptText;
    float seconds = 8.0f;

    void Update(float dt) override;

  private:
    void Show(GameObject* shown);

    bool toldSaving_ = false;
    GameObject* showing_ = nullptr;
    float left_ = 0.0f;
};

}  // namespace qv
