/*
 * Gives the component registry a reader for one field of DropItem, its link to the board.
 */
#include "board/BoardFields.h"
#include "board/DropItem.h"
#include "board/Inventory.h"
#include "platform/ComponentRegistry.h"
#include "platform/FieldValues.h"

namespace qv {

void RegisterDropItem(ComponentRegistry& r) {
    r.AddField<DropItem>("env", [](const DropItem& d) { return ComponentValue(d.env); });
}

}  // namespace qv
