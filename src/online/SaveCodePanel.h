#pragma once

#include <memory>
#include <string>

#include "platform/Component.h"

namespace qv {

class ConflictChoice;
class GameObject;
class InputField;
class Text;

// The save code, for moving a game without a network: copies the whole save as a code to
// the clipboard (and shows it in the field, to select and copy by hand where the clipboard
// is closed), and restores from a code pasted into the field, through the conflict check. A
// damaged or foreign code is refused and changes nothing.
class SaveCodePanel : public Component {
    QV_COMPONENT(SaveCodePanel)
  public:
    GameObject* panel = nullptr;
    InputField* field = nullptr;
    Text* statusText = nullptr;
    ConflictChoice* conflict = nullptr;
    bool busy = false;

    ~SaveCodePanel() override;
    void Update(float dt) override;

    void Open();
    void Close();
    void CopyCode();
    // The clipboard's text into the field, where the platform lets the game read it.
    void PasteCode();
    void RestoreCode();

  private:
    void Say(const std::string& s);
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qv
