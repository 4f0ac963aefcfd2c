#pragma once

#include "platform/Component.h"

namespace qv {

// Marks a board slot's object; it has no fields and no behaviour of its own.
class Slot : public Component {
    QV_COMPONENT(Slot)
};

// Nothing to read: tools see it through its object.
inline void Slot::Register(ComponentRegistry&) {}

}  // namespace qv
