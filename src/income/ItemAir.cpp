#include "income/ItemAir.h"

#include "platform/GameObject.h"
#include "platform/PrefStore.h"

namespace qv {

void ItemAir::OnTriggerEnter(GameObject& other) {
    const std::string& tag = other.tag();
    const bool takesItems = tag == "Start" || tag == "InventorySlotChild" || tag == "Trash";
    prefs().SetInt("BackkCome", takesItems ? 1 : 0);
}

}  // namespace qv
