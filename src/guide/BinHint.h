#pragma once

#include "platform/Component.h"

namespace qv {

class GameObject;

// The guide's line about the Bin. A full board stops the gift boxes and the shop, and a new
// player has not been told that an item dropped on the Bin makes room: the first time the
// board fills, the guide says so, once per game ("BinHint" keeps that it was said).
class BinHint : public Component {
    QV_COMPONENT(BinHint)
  public:
    GameObject* Panel = nullptr;  // the guide's card and its hand; its control calls Close

    void Update(float dt) override;

    // The card's control: the player has read it.
    void Close();
};

}  // namespace qv
