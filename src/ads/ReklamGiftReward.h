#pragma once

#include "platform/Component.h"

namespace qv {

class Constants;
class GameObject;
class MoneySystem;

// Pays the offline gift once its advert has been watched, and closes the gift panel.
class ReklamGiftReward : public Component {
    QV_COMPONENT(ReklamGiftReward)
  public:
    GameObject* Gift = nullptr;  // the offline gift panel
    Constants* s = nullptr;
    MoneySystem* ms = nullptr;  // keeps the last good amount; set by the scene

    void Update(float dt) override;

    // Adds the gift to the money and closes the panel.
    void GoogleReklamKontrolu2();
    // Closes the panel without paying.
    void Exit();
};

}  // namespace qv
