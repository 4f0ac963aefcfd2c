#pragma once

#include "platform/Component.h"

namespace qv {

class GameObject;

// Rides on the dragged item's picture and tells the board, through "BackkCome", whether the
// picture is over a place that takes a dropped item: a slot, the run lane or the trash.
class ItemAir : public Component {
    QV_COMPONENT(ItemAir)
  public:
    void OnTriggerEnter(GameObject& other) override;
};

}  // namespace qv
