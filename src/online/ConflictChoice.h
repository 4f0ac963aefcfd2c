#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/Component.h"

namespace qv {

class GameObject;
class Text;

// Brings a save from elsewhere (a transfer's backup, a pasted save code) onto this device.
// When this device already holds a game, both are shown side by side (level and era, best
// kind, money, last played) and the player chooses; the one not chosen is kept on the device
// for a week. The chosen incoming save replaces the store once the scene has been left, and
// the game starts again from the profile scene with it.
class ConflictChoice : public Component {
    QV_COMPONENT(ConflictChoice)
  public:
    GameObject* panel = nullptr;
    Text* hereText = nullptr;
    Text* incomingText = nullptr;
    std::string incoming;  // the store text waiting for the player's choice
    bool choosing = false;
    // Where the player's answer ends up: "restored", "kept" or empty.
    std::string outcome;

    ~ConflictChoice() override;
    // A restore staged before the scene changed (or before the app was closed) goes in first.
    void OnCreate() override;

    // A checked store text. Without a game here it is restored at once.
    void Offer(std::string storeText);
    // A save code as pasted: unpacked and checked; `refused` hears why when it is not a save
    // (maybe later, once the platform has unpacked it), and nothing changes.
    void OfferCode(const std::string& code, std::function<void(const std::string&)> refused);

    void UseIncoming();
    void KeepHere();

  private:
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qv
