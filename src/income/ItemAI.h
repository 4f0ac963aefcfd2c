#pragma once

#include <vector>

#include "platform/Component.h"

namespace qv {

class Constants;
class GameObject;
class ItemDataBase;

// A runner: walks the closed loop of `waypoints` at its kind's speed, twice as fast while
// double speed is on. Its kind is its tag, in decimal.
class ItemAI : public Component {
    QV_COMPONENT(ItemAI)
  public:
    ItemDataBase* itemDB = nullptr;
    std::vector<GameObject*> waypoints;
    float moveSpeed = 0.0f;
    float defaultSpeed = 0.0f;
    int waypointIndex = 0;
    Constants* s = nullptr;

    void OnStart() override;
    void OnEnable() override;
    void Update(float dt) override;
};

}  // namespace qv
