#pragma once

#include "platform/Component.h"

namespace qv {
class Inventory;
}

namespace qv::game {

// Scene glue: each time its object is shown, it sits just below the board's last row when
// there is room for it above the bottom bar, and at `fallbackY` otherwise (a grown board).
// Canvas pixels; the object's parent spans the canvas from its top-left corner.
class BelowBoard : public Component {
    QV_COMPONENT(BelowBoard)
  public:
    Inventory* env = nullptr;
    float fallbackY = 0.0f;

    void OnEnable() override;
};

}  // namespace qv::game
