/*
 * Moves an item between the board, the pointer and the run lane. ShowDragItem starts a carry, and
 * the hide methods end it by clearing the flag and the picture and setting `AirItem` back to -1.
 * Lifting and returning leave the board counts and `slotFull` alone, because a carried item still
 * counts as on the board; discarding it is what takes it off both.
 */
#include "board/Inventory.h"

#include <cstdint>

#include "income/Run.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/NumberText.h"
#include "platform/PrefStore.h"
#include "state/BoardCount.h"
#include "state/Constants.h"
#include "state/ItemDataBase.h"

namespace qv {

void Inventory::EndOfTouch() {
    const std::uint64_t ended = engine().touchesEnded();
    // The engine's count is compared with the last one seen, so the work below runs once per
    // change and not in each frame.
    if (ended == touchesSeen_) return;
    touchesSeen_ = ended;
    // The tooltip follows the finger; a cancelled touch sends no exit to hide it.
    if (!engine().primaryHeld()) HideToolTip();
    // A lift at count 7 stores 7 in `carryTouch_`. If this method first sees that 7 after the
    // lift, the numbers match and the item stays in the air; when the lifting touch ends the count
    // is 8, and the item goes back.
    if (draggedItemBool && ended != carryTouch_) ReturnCarried();
}

void Inventory::ShowDragItem(Item item) {
    carryTouch_ = engine().touchesEnded();
    draggingItem = std::move(item);
    draggedItemBool = true;
    if (draggedItem) draggedItem->SetActive(true);
    prefs().SetString("RealItemName", draggingItem.itemName.value_or(""));
    AirItem = draggingItem.itemId;
}

void Inventory::HideDragItem() {
    draggedItemBool = false;
    if (draggedItem) draggedItem->SetActive(false);
    AirItem = -1;
}

void Inventory::HideAirDropItem() {
    HideDragItem();
}

void Inventory::HideDropItem() {
    draggedItemBool = false;
    if (draggedItem) draggedItem->SetActive(false);
    // Must come before `AirItem` is reset, since it names the kind whose count drops by one.
    AddBoardCount(prefs(), AirItem, -1);
    AirItem = -1;
    slotFull = SaturatingAdd(slotFull, -1);
}

void Inventory::ReturnCarried() {
    // Copied first because hiding the carried item sets `AirItem` to -1, and AddItem would then be
    // asked for kind -1.
    const int kind = AirItem;
    HideAirDropItem();
    AddItem(kind, 1);
}

bool Inventory::ChainKind(int kind) const {
    if (!database || !s || kind < 1) return false;
    const auto& catalogue = database->items;
    const auto k = static_cast<std::size_t>(kind);
    // A chain kind must sit at its own index in the catalogue. The range test comes first so that
    // the lookup stays within the list.
    if (k >= catalogue.size() || catalogue[k].itemId != kind) return false;
    if (kind >= upgradeFirst_ && kind <= upgradeLast_) return false;
    return kind != s->totalItem && kind != s->videoGiftNumber;
}

bool Inventory::Merges(int kind) const {
    // Both kinds must be in the chain. If it ran from 1 to 5, two of kind 4 would merge into 5,
    // while 5 would not merge because 6 is outside; TopOfChain would then hold for 5.
    return ChainKind(kind) && ChainKind(kind + 1);
}

bool Inventory::TopOfChain(int kind) const {
    return ChainKind(kind) && !ChainKind(kind + 1);
}

void Inventory::ShowToolTip(Item item) {
    toolTipItem = std::move(item);
    toolTipBool = true;
    if (tooltip) tooltip->SetActive(true);
}

void Inventory::HideToolTip() {
    toolTipBool = false;
    if (tooltip) tooltip->SetActive(false);
}

void Inventory::HideRunItem() {
    if (draggedItem) draggedItem->SetActive(false);
    draggedItemBool = false;
    // Only an item that is back on the board can stand for a runner: otherwise the last
    // placement's slot, which holds some other item, would be locked.
    if (AddItem(AirItem, 1)) RunItem();
    // Reset last: both AddItem and RunItem read the kind from `AirItem`.
    AirItem = -1;
}

void Inventory::RunItem() {
    if (!run) return Missing("run lane");
    slotNumber = prefs().GetInt("SlotNumber");
    if (run->slotRunNumber >= slotNumber) return run->ShowLaneFull();
    // A kind the lane has no runner, speed or earning for stays an ordinary board item.
    if (!run->Selected(AirItem - 1)) return;
    // The slot filled by the latest placement, which is why HideRunItem puts the item back before
    // it calls this method.
    const int slotIndex = newItemSlotNumber;
    prefs().SetInt(s ? s->itemToMove : "Run", slotIndex);
    if (slotIndex >= 0 && slotIndex < static_cast<int>(ButonProductId.size()))
        ButonProductId[static_cast<std::size_t>(slotIndex)] = AirItem;
    prefs().SetInt("Locker" + FormatInt(slotIndex), 1);
}

void Inventory::ButtonClick(int number) {
    if (number < 0 || number >= static_cast<int>(ButonProductId.size())) return;
    if (run) run->Remove(ButonProductId[static_cast<std::size_t>(number)] - 1);
    if (number < static_cast<int>(effects.size()) && effects[static_cast<std::size_t>(number)])
        effects[static_cast<std::size_t>(number)]->SetActive(false);
}

}  // namespace qv
