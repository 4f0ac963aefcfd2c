#pragma once

#include "platform/Component.h"

namespace qv {

class Inventory;

// The discard area: a carried item released over it leaves the board, unpaid.
class DropItem : public Component {
    QV_COMPONENT(DropItem)
  public:
    Inventory* env = nullptr;

    unsigned PointerEvents() const override { return kPointerExit; }
    void OnPointerExit(const PointerEventData& e) override;
};

}  // namespace qv
