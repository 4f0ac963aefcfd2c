#include "income/ItemAir.h"

#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/PrefStore.h"

namespace qv {

void ItemAir::OnTriggerEnter(GameObject& other) {
    const std::string& tag = other.tag();
    const bool takesItems = tag == "Start" || tag == "InventorySlotChild" || tag == "Trash";
    prefs().SetInt("BackkCome", takesItems ? 1 : 0);
}

// Nothing to read: tools see it through its object.
void ItemAir::Register(ComponentRegistry&) {}

}  // namespace qv
