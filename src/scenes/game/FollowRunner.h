#pragma once

#include "platform/Component.h"

namespace qv {
class Run;
}

namespace qv::game {

class PointingHand;

// Scene glue: keeps a tapping hand on the first runner out on the track, so "tap the runner"
// points at the runner itself; with none out it stays where the scene put it.
class FollowRunner : public Component {
    QV_COMPONENT(FollowRunner)
  public:
    Run* run = nullptr;
    PointingHand* hand = nullptr;

    void OnEnable() override;
    void Update(float dt) override;

  private:
    void Aim();
};

}  // namespace qv::game
