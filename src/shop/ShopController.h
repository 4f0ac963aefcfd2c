#pragma once

#include <string>
#include <vector>

#include "platform/Component.h"

namespace qv {

class GameObject;
class Inventory;

// Applies a paid upgrade (or a level-up's next background) named under "UpgradeCompleted",
// and restores at start what earlier upgrades changed: the shown track background and the
// shown start and finish markers.
class ShopController : public Component {
    QV_COMPONENT(ShopController)
  public:
    Inventory* env = nullptr;
    std::vector<GameObject*> Background;  // in the order upgrades show them
    std::vector<GameObject*> start;       // start markers, one shown at a time
    std::vector<GameObject*> Finish;      // finish markers, one shown at a time
    GameObject* freeItemIcon = nullptr;   // the free-item badge; shown and hidden by the adverts

    void OnStart() override;
    void Update(float dt) override;

  private:
    void Upgrade();

    std::string pending_;  // kept between frames: reading the key allocates nothing
};

}  // namespace qv
