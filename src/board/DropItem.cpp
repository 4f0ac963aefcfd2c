#include "board/DropItem.h"

#include "board/Inventory.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/FieldValues.h"

namespace qv {

void DropItem::OnPointerExit(const PointerEventData&) {
    // A finger still down is only passing over.
    if (engine().primaryHeld()) return;
    if (env && env->draggedItemBool) env->HideDropItem();
}

void DropItem::Register(ComponentRegistry& r) {
    r.AddField("env", &DropItem::env);
}

}  // namespace qv
