/*
 * Publishes a board slot's state and two of its operations by name through a ComponentRegistry.
 * Lambdas on a const slot turn the pointers, the item record and the pointer data into values,
 * while plain numbers and flags are registered by member pointer. The names are separate strings,
 * so renaming a member in the class leaves its published name as it was.
 */
#include "board/BoardFields.h"
#include "board/Inventory.h"
#include "board/InventorySlot.h"
#include "income/HighScore.h"
#include "income/Run.h"
#include "platform/ComponentRegistry.h"
#include "platform/FieldValues.h"
#include "state/Constants.h"
#include "state/ItemFieldValue.h"

namespace qv {

void RegisterInventorySlot(ComponentRegistry& r) {
    using S = InventorySlot;
    r.AddField<S>("highScore", [](const S& s) { return ComponentValue(s.highScore); });
    r.AddField<S>("item", [](const S& s) { return ItemRecordValue(s.item); });
    r.AddField("slotSayi", &S::slotSayi);
    r.AddField<S>("env", [](const S& s) { return ComponentValue(s.env); });
    r.AddField<S>("s", [](const S& s) { return ComponentValue(s.s); });
    r.AddField<S>("run", [](const S& s) { return ComponentValue(s.run); });
    r.AddField<S>("dragginItem", [](const S& s) { return ObjectValue(s.dragginItem); });
    r.AddField<S>("itemImage", [](const S& s) { return ImageValue(s.itemImage); });
    r.AddField<S>("itemValue", [](const S& s) { return TextValue(s.itemValue); });
    r.AddField<S>("itemLevel", [](const S& s) { return TextValue(s.itemLevel); });
    r.AddField<S>("itemImage2", [](const S& s) { return ImageValue(s.itemImage2); });
    r.AddField<S>("itemMergeAnimation",
                  [](const S& s) { return ImageValue(s.itemMergeAnimation); });
    r.AddField<S>("itemSlotImage", [](const S& s) { return ImageValue(s.itemSlotImage); });
    r.AddField<S>("Data", [](const S& s) { return PointerValue(s.Data); });
    r.AddField<S>("slotEffect", [](const S& s) { return ObjectValue(s.slotEffect); });
    r.AddField("locker", &S::locker);
    r.AddField("lockdelete", &S::lockdelete);
    r.AddField("timerStart", &S::timerStart);
    r.AddField("timer", &S::timer);
    r.AddField("timerLimit", &S::timerLimit);

    // These two names differ only in the case of their first letter and run different methods, so
    // a caller must keep the case exactly.
    r.AddMethod<S>("comeBack", &S::comeBack);
    r.AddMethod<S>("ComeBack", &S::ComeBack);
}

}  // namespace qv
