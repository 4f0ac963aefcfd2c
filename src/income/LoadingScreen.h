#pragma once

#include <vector>

#include "platform/Component.h"

namespace qv {

class Constants;
class GameObject;

// Dresses the loading cover with the background of the player's current era.
class LoadingScreen : public Component {
    QV_COMPONENT(LoadingScreen)
  public:
    GameObject* loadingScreenObj = nullptr;
    std::vector<GameObject*> bg;  // index = level - 1
    Constants* s = nullptr;

    void Update(float dt) override;

  private:
    int reportedLevel_ = 0;  // the last level without a background, logged once
};

}  // namespace qv
