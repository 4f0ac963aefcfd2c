#pragma once

#include <memory>
#include <string>

#include "platform/Component.h"

namespace qv {

class ConflictChoice;
class GameObject;
class InputField;
class Text;
struct RestResponse;

// "I have a code" on the profile scene's first screen. A transfer code with its nickname is
// redeemed: the database seals the nickname to this install's own secret, then its backup is
// downloaded and restored through the conflict check (this install keeps its secret). A
// pasted save code is restored the same way without the network.
class CodeRedeem : public Component {
    QV_COMPONENT(CodeRedeem)
  public:
    GameObject* panel = nullptr;
    InputField* codeField = nullptr;
    InputField* nameField = nullptr;
    Text* statusText = nullptr;
    GameObject* loadingbar = nullptr;
    ConflictChoice* conflict = nullptr;
    bool working = false;

    ~CodeRedeem() override;

    void Open();
    void Close();
    void Redeem();

  private:
    void Redeemed(const RestResponse& r, const std::string& nickname);
    void Downloaded(const RestResponse& r);
    void Done(const std::string& status);

    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qv
