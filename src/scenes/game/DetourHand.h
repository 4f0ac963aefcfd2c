#pragma once

#include "platform/Component.h"

namespace qv {
class Image;
class Tutorial;
}  // namespace qv

namespace qv::game {

class PointingHand;

// Scene glue: keeps a pointing hand on the board slots the guide's detour names (a carry from
// one slot onto another, or a tap on one), and out of sight while it names none.
class DetourHand : public Component {
    QV_COMPONENT(DetourHand)
  public:
    Tutorial* guide = nullptr;
    PointingHand* hand = nullptr;
    Image* picture = nullptr;

    void OnEnable() override;
    void Update(float dt) override;

  private:
    void Aim();
};

}  // namespace qv::game
