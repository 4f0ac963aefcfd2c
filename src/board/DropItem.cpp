#include "board/DropItem.h"

#include "board/Inventory.h"
#include "platform/Engine.h"

namespace qv {

void DropItem::OnPointerExit(const PointerEventData&) {
    // A finger still down is only passing over.
    if (engine().primaryHeld()) return;
    if (env && env->draggedItemBool) env->HideDropItem();
}

}  // namespace qv
