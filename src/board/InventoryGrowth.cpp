/*
 * Adds slots to the board and places to the run lane, and saves both numbers as they grow. The
 * level reward and the slot upgrade share AddSlot, which keeps the last index, the slot object and
 * the item record in step. It also holds the placing of a counted item.
 */
#include "board/Inventory.h"

#include "board/InventorySlot.h"
#include "income/Run.h"
#include "platform/GameObject.h"
#include "platform/NumberText.h"
#include "platform/PrefStore.h"
#include "platform/Scene.h"
#include "platform/Text.h"
#include "state/BoardCount.h"
#include "state/Constants.h"
#include "state/ItemDataBase.h"

namespace qv {

bool Inventory::AddSlot(bool lanePlace) {
    // Tested before any number changes, so a failed call leaves the saved values matching the
    // board.
    if (!selectSlot) {
        Missing("slot template");
        return false;
    }
    PrefStore& store = prefs();
    // The raised value is the new slot's own index: from 8 it becomes 9, and the object is named
    // "Slot 9".
    activeSlot += 1;
    store.SetInt("activeSlot", activeSlot);
    GameObject* object = scene().Instantiate(*selectSlot, &gameObject());
    if (lanePlace) {
        slotNumber += 1;
        store.SetInt("SlotNumber", slotNumber);
    }
    if (auto* slotComponent = object->GetComponent<InventorySlot>())
        slotComponent->slotSayi = activeSlot;
    else
        Missing("InventorySlot on the slot template");
    object->SetName("Slot " + FormatInt(activeSlot));
    // The slot finds its record through this index; without the new entry it would have none and
    // ignore presses.
    items.emplace_back();
    ShowRunCount();
    return true;
}

void Inventory::ShowRunCount() {
    if (!run || !run->slotRunNumberText) return;
    // The capacity comes from the saved value, so callers store "SlotNumber" before asking for the
    // label.
    run->slotRunNumberText->text =
        FormatInt(run->slotRunNumber) + "/" + FormatInt(prefs().GetInt("SlotNumber"));
}

void Inventory::NewSlot() {
    if (addNewSlot != 1) return;
    PrefStore& store = prefs();
    const std::string giftKey = "LevelGift" + FormatInt(store.GetInt("level"));
    if (store.GetInt(giftKey) == 1) return;
    if (activeSlot >= newSlotUpgradeLimit - 1) return;
    addNewSlot = 0;
    for (int n = 0; n < 2; ++n) {
        // From index 9 the two passes make slots 10 and 11; from 10 the first makes 11 and the
        // second is skipped.
        if (activeSlot > 10) continue;
        if (!AddSlot(true)) break;
        // Marked once a slot exists, so a missing template does not use up the level's reward.
        store.SetInt(giftKey, 1);
        store.SetInt("RunItemLimit", SaturatingAdd(store.GetInt("RunItemLimit"), 2));
    }
    addNewSlot = 0;
}

void Inventory::NewSlotUpgrade() {
    if (activeSlot >= newSlotUpgradeLimit) return;
    AddSlot(false);
}

void Inventory::RunItemLimit() {
    slotNumber = SaturatingAdd(slotNumber, 1);
    prefs().SetInt("SlotNumber", slotNumber);
    ShowRunCount();
}

bool Inventory::InCatalogue(int id) const {
    if (!database) return false;
    const auto& catalogue = database->items;
    // Entry 0 is passed over, and the kind is matched by its id and not by its position.
    for (std::size_t i = 1; i < catalogue.size(); ++i)
        if (catalogue[i].itemId == id) return true;
    return false;
}

void Inventory::LevelSystemAddItem(int a) {
    // A kind the catalogue does not hold could never be placed or restored; counting it would
    // leave the board looking fuller than it is for good.
    if (!InCatalogue(a)) {
        Log("Inventory: no kind " + FormatInt(a) + " to add");
        return;
    }
    AddItem(a, 1);
    AddBoardCount(prefs(), a, 1);
    slotFull = SaturatingAdd(slotFull, 1);
}

}  // namespace qv
