/*
 * Registers the board's fields and methods with the component registry under fixed text names.
 * Plain numbers, flags and strings are given as member pointers, while objects, components,
 * templates, records and lists pass through small functions that turn them into field values. Most
 * methods are given directly; AddItem has a wrapper because it takes two arguments and the
 * registered call carries one. The names are separate strings, so renaming a member in the class
 * does not change them.
 */
#include <climits>
#include <cstdint>
#include <variant>

#include "board/BoardFields.h"
#include "board/DropItem.h"
#include "board/Inventory.h"
#include "board/InventorySlot.h"
#include "income/Run.h"
#include "platform/ComponentRegistry.h"
#include "platform/FieldValues.h"
#include "state/Constants.h"
#include "state/ItemDataBase.h"
#include "state/ItemFieldValue.h"

namespace qv {

void RegisterInventory(ComponentRegistry& r) {
    using B = Inventory;
    // `shop` joins once the shop has its component.
    r.AddField<B>("s", [](const B& b) { return ComponentValue(b.s); });
    // The whole vector is passed, empty records included, because an entry's position is its slot
    // index.
    r.AddField<B>("items", [](const B& b) { return ItemRecordList(b.items); });
    r.AddField<B>("selectSlot", [](const B& b) { return TemplateValue(b.selectSlot); });
    r.AddField<B>("slot", [](const B& b) { return TemplateValue(b.slot); });
    r.AddField<B>("slot720", [](const B& b) { return TemplateValue(b.slot720); });
    r.AddField<B>("slot2K", [](const B& b) { return TemplateValue(b.slot2K); });
    r.AddField<B>("tooltip", [](const B& b) { return ObjectValue(b.tooltip); });
    r.AddField<B>("draggedItem", [](const B& b) { return ObjectValue(b.draggedItem); });
    r.AddField<B>("database", [](const B& b) { return ComponentValue(b.database); });
    r.AddField("toolTipBool", &B::toolTipBool);
    r.AddField("draggedItemBool", &B::draggedItemBool);
    // HideToolTip clears the flag but not this record, so it can still hold the last item shown;
    // `toolTipBool` tells whether it is current. `draggingItem` and `draggedItemBool` relate in
    // the same way.
    r.AddField<B>("toolTipItem", [](const B& b) { return ItemRecordValue(b.toolTipItem); });
    r.AddField<B>("draggingItem", [](const B& b) { return ItemRecordValue(b.draggingItem); });
    r.AddField<B>("dropItem", [](const B& b) { return ComponentValue(b.dropItem); });
    r.AddField("AirItem", &B::AirItem);
    r.AddField("effectItem", &B::effectItem);
    r.AddField("randomNumber", &B::randomNumber);
    r.AddField("giftTimer", &B::giftTimer);
    // Lifting an item does not change this number, so it can be one higher than the count of
    // filled records while something is carried.
    r.AddField("slotFull", &B::slotFull);
    r.AddField<B>("run", [](const B& b) { return ComponentValue(b.run); });
    r.AddField<B>("envSlot", [](const B& b) { return ComponentValue(b.envSlot); });
    r.AddField("newItemSlotNumber", &B::newItemSlotNumber);
    r.AddField("newItemDeneme", &B::newItemDeneme);
    // This list and `ButonProductId` share the slot index, but ButtonClick checks the length of
    // each separately before it reads them.
    r.AddField<B>("effects", [](const B& b) { return ObjectList(b.effects); });
    r.AddField<B>("ButonProductId", [](const B& b) { return ListValue(b.ButonProductId); });
    // An index and not a count: 11 means slots 0 to 11, twelve in all.
    r.AddField("activeSlot", &B::activeSlot);
    r.AddField("addNewSlot", &B::addNewSlot);
    r.AddField("slotNumber", &B::slotNumber);
    r.AddField<B>("MoneyPanel", [](const B& b) { return ObjectValue(b.MoneyPanel); });
    r.AddField("a", &B::a);
    r.AddField("toolTipActive", &B::toolTipActive);
    r.AddField<B>("AirGiftMenu", [](const B& b) { return ObjectValue(b.AirGiftMenu); });
    r.AddField("firstMoney", &B::firstMoney);
    r.AddField("newSlotUpgradeLimit", &B::newSlotUpgradeLimit);
    r.AddField("Limit720p", &B::Limit720p);
    r.AddField("Limit1080p", &B::Limit1080p);
    // The list is static, so the board passed in is ignored and all boards give the same lines.
    r.AddField<B>("textArray", [](const B&) { return ListValue(B::textArray); });
    r.AddField("configAsset", &B::configAsset);
    r.AddField<B>("Store", [](const B& b) { return ObjectValue(b.Store); });
    r.AddField<B>("Products", [](const B& b) { return ObjectValue(b.Products); });
    r.AddField<B>("Upgrades", [](const B& b) { return ObjectValue(b.Upgrades); });

    // The stack count is fixed at 1. An argument that holds no integer gives a null pointer and
    // the call does nothing. Whether the item found a slot is not reported, and the caller still
    // has to adjust the board count and `slotFull`.
    r.AddMethod<B>("AddItem", [](B& b, const Arg& arg) {
        const auto* kind = std::get_if<std::int64_t>(&arg);
        // A number beyond the int range is no kind either.
        if (kind && *kind >= INT_MIN && *kind <= INT_MAX) b.AddItem(static_cast<int>(*kind), 1);
    });
    r.AddMethod<B>("Gift", &B::Gift);
    r.AddMethod<B>("HideDragItem", &B::HideDragItem);
    r.AddMethod<B>("HideAirDropItem", &B::HideAirDropItem);
    r.AddMethod<B>("HideDropItem", &B::HideDropItem);
    r.AddMethod<B>("HideToolTip", &B::HideToolTip);
    r.AddMethod<B>("HideRunItem", &B::HideRunItem);
    // Places nothing itself: it works from `AirItem` and `newItemSlotNumber` as they stand, so a
    // placement has to come before it.
    r.AddMethod<B>("RunItem", &B::RunItem);
    // The number passed in is a slot index; one outside `ButonProductId` is ignored.
    r.AddMethod<B>("ButtonClick", &B::ButtonClick);
    // Does nothing unless `addNewSlot` is 1, so a call without a pending reward adds no slot.
    r.AddMethod<B>("NewSlot", &B::NewSlot);
    r.AddMethod<B>("NewSlotUpgrade", &B::NewSlotUpgrade);
    r.AddMethod<B>("RunItemLimit", &B::RunItemLimit);
    // Unlike AddItem above, this one also raises the board count and `slotFull`, and it refuses a
    // kind the catalogue lacks.
    r.AddMethod<B>("LevelSystemAddItem", &B::LevelSystemAddItem);
    r.AddMethod<B>("StoreOpen", &B::StoreOpen);
    r.AddMethod<B>("StoreClose", &B::StoreClose);
    r.AddMethod<B>("ProductsButon", &B::ProductsButon);
    r.AddMethod<B>("UpgradesButon", &B::UpgradesButon);
    r.AddMethod<B>("SkipTutorial", &B::SkipTutorial);
    r.AddMethod<B>("AirGiftMenuOpen", &B::AirGiftMenuOpen);
    // Registers the method that starts the coroutine, not the coroutine itself, so the call
    // returns before anything is shared.
    r.AddMethod<B>("ClickShareSS", &B::ClickShareSS);
}

}  // namespace qv
