#include "board/InventorySlot.h"

#include "board/Inventory.h"
#include "income/HighScore.h"
#include "income/Run.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/FieldValues.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/NumberText.h"
#include "platform/PrefStore.h"
#include "platform/Scene.h"
#include "platform/Text.h"
#include "state/BoardCount.h"
#include "state/Constants.h"
#include "state/ItemFieldValue.h"

namespace qv {

namespace {
constexpr const char* kDropTag = "InventorySlotChild";

template <class T>
T* ChildComponent(const GameObject& parent, int index) {
    GameObject* child = parent.GetChild(index);
    return child ? child->GetComponent<T>() : nullptr;
}

void ShowChild(const GameObject& parent, int index, bool show) {
    if (GameObject* child = parent.GetChild(index)) child->SetActive(show);
}
}  // namespace

void InventorySlot::OnStart() {
    Scene& sc = scene();
    GameObject* board = sc.FindWithTag("Inventory");
    env = board ? board->GetComponent<Inventory>() : nullptr;
    GameObject* camera = sc.FindWithTag("MainCamera");
    s = camera ? camera->GetComponent<Constants>() : nullptr;
    highScore = camera ? camera->GetComponent<HighScore>() : nullptr;

    const GameObject& self = gameObject();
    itemMergeAnimation = ChildComponent<Image>(self, 0);
    itemImage = ChildComponent<Image>(self, 1);
    itemValue = ChildComponent<Text>(self, 2);
    itemLevel = ChildComponent<Text>(self, 3);
    itemImage2 = ChildComponent<Image>(self, 4);
    itemSlotImage = self.GetComponent<Image>();
    locker = slotSayi;
}

Item* InventorySlot::Record() const {
    if (!env || slotSayi < 0 || slotSayi >= static_cast<int>(env->items.size())) return nullptr;
    return &env->items[static_cast<std::size_t>(slotSayi)];
}

const std::string& InventorySlot::LockerKey() {
    if (lockerKeyFor_ != locker) {
        lockerKey_ = "Locker" + FormatInt(locker);
        lockerKeyFor_ = locker;
    }
    return lockerKey_;
}

bool InventorySlot::Locked() {
    return prefs().GetInt(LockerKey()) == 1;
}

void InventorySlot::Update(float dt) {
    PrefStore& store = prefs();
    locker = slotSayi;
    const Item* record = Record();
    if (!record) return;
    item = *record;
    const int merging = store.GetInt("itemMerge");

    // 1-2: the record's look, and a pending merge.
    const bool shown = !item.empty() && merging == 0;
    if (itemImage) itemImage->SetEnabled(shown);
    if (itemValue) itemValue->SetEnabled(shown);
    if (itemLevel) itemLevel->SetEnabled(shown);
    if (shown) {
        if (itemImage) itemImage->picture = item.itemImage;
        if (itemImage2) itemImage2->picture = item.itemImage;
        if (itemValue) itemValue->text = FormatInt(item.itemValue);
        if (itemLevel) {
            if (item.itemLevel == kGiftBoxLevel)
                itemLevel->text.clear();
            else if (env->TopOfChain(item.itemId))
                itemLevel->text = kTopOfChain;
            else
                itemLevel->text = FormatInt(item.itemLevel);
        }
        if (item.itemValue == 2) Merge();
    }

    // 3: the locked look; the slot stops being a drop target.
    const GameObject& self = gameObject();
    if (Locked()) {
        lockdelete = 1;
        ShowChild(self, 1, false);
        ShowChild(self, 4, true);
        if (itemMergeAnimation) itemMergeAnimation->gameObject().SetTag("Untagged");
    }

    // 4: slots holding the carried kind light up.
    if (itemMergeAnimation) {
        const GameObject* lockedLook = self.GetChild(4);
        const bool hint = env->AirItem == item.itemId && lockedLook && !lockedLook->activeSelf() &&
                          item.itemId != 0 && env->draggedItem && env->draggedItem->activeSelf();
        itemMergeAnimation->SetEnabled(hint);
    }

    // 5: the return check after an end of drag. An item carried by a finger that is down
    // again belongs to a new carry, not to the one that ended: wait until the finger lifts.
    if (timerStart) {
        timer -= dt;
        if (timer < timerLimit && !engine().primaryHeld()) {
            timerStart = false;
            timer = timerLimit;
            ComeBack();
        }
    }

    // 6: the celebration hides the slot's background.
    if (itemSlotImage) {
        if (merging == 1)
            itemSlotImage->SetEnabled(false);
        else if (merging == 0 && !itemSlotImage->enabled())
            itemSlotImage->SetEnabled(true);
    }
}

void InventorySlot::Merge() {
    const int k = item.itemId;
    // Normally this lifts the pair, which empties the slot before the new kind is placed.
    PointerDown(Data);
    if (Item* record = Record(); record && !record->empty() && record->itemValue == 2) {
        // A swallowed pointer down left the pair in the slot; it leaves the board all the same,
        // or the pair would stay and the next kind appear beside it.
        *record = Item();
    }
    env->HideDragItem();
    env->AddItem(k + 1, 1);
    item.itemValue = 1;
    env->draggingItem.itemValue = 1;

    PrefStore& store = prefs();
    if (store.GetInt("ItemLevel") < k) store.SetInt("ItemLevel", k);
    AddBoardCount(store, k, -2);
    AddBoardCount(store, k + 1, 1);
    env->slotFull = SaturatingAdd(env->slotFull, -1);
    if (highScore) highScore->UpdateScore();
}

void InventorySlot::PointerDown(const PointerEventData& e, bool mayLift) {
    if (!env) return;
    if (prefs().GetInt("GiftOpenNow") != 0) return;
    Data = e;
    if (lockdelete != 0) {
        lockdelete = 0;
        return;
    }
    Item* record = Record();
    if (!record) return;

    // Lift.
    if (!env->draggedItemBool && !record->empty() && !Locked()) {
        if (!mayLift) return;
        env->ShowDragItem(*record);
        *record = Item();
        return;
    }

    // Drop, once the finger or button is up.
    if (!env->draggedItemBool || engine().primaryHeld()) return;
    if (record->empty()) {
        *record = env->draggingItem;
        env->HideDragItem();
        return;
    }
    // The top of the chain has no next kind: it goes back like a different item.
    if (record->itemName == env->draggingItem.itemName && env->Merges(record->itemId)) {
        // A stack of two: the merge follows in this slot's next frame phase.
        record->itemValue = SaturatingAdd(record->itemValue, env->draggingItem.itemValue);
        env->HideDragItem();
        return;
    }
    // A different item: the carried one goes back to the first empty slot.
    env->ReturnCarried();
}

void InventorySlot::OnPointerDown(const PointerEventData& e) {
    PointerDown(e);
}

void InventorySlot::OnPointerEnter(const PointerEventData&) {
    const Item* record = Record();
    if (record && !record->empty() && !Locked()) env->ShowToolTip(*record);
}

void InventorySlot::OnPointerExit(const PointerEventData& e) {
    PrefStore& store = prefs();
    store.SetInt("BackkCome", 0);
    if (env) env->HideToolTip();
    // Where a touch ends over this slot, this is the drop. Only the touch that pressed this
    // slot may lift from it here: a finger sliding across must not pick items up.
    PointerDown(Data, e.pointerPress == &gameObject());
    if (store.GetInt("GiftOpenNow") == 1) store.SetInt("GiftOpenNow", 0);
}

// The board's frame phase moves the carried picture.
void InventorySlot::OnDrag(const PointerEventData&) {}

void InventorySlot::OnEndDrag(const PointerEventData&) {
    PrefStore& store = prefs();
    store.SetInt("LocationUpdate", 1);
    // Over no place that takes it: the carried item goes back to the first empty slot.
    if (env && store.GetInt("BackkCome") == 0 && lockdelete == 0) env->ReturnCarried();
    timerStart = true;
}

void InventorySlot::OnPointerClick(const PointerEventData&) {
    prefs().SetInt("GiftOpen", 0);
}

void InventorySlot::ComeBack() {
    if (!env || env->AirItem <= 0) return;
    prefs().SetInt("GeriCek", 0);
    env->ReturnCarried();
}

void InventorySlot::comeBack() {
    prefs().SetInt(LockerKey(), 0);
    const GameObject& self = gameObject();
    ShowChild(self, 1, true);
    ShowChild(self, 4, false);
    if (env) env->ButtonClick(locker);
    lockdelete = 1;
    if (itemMergeAnimation) itemMergeAnimation->gameObject().SetTag(kDropTag);
}

void InventorySlot::Register(ComponentRegistry& r) {
    r.AddField("highScore", &InventorySlot::highScore);
    r.AddField("item", &InventorySlot::item);
    r.AddField("slotSayi", &InventorySlot::slotSayi);
    r.AddField("env", &InventorySlot::env);
    r.AddField("s", &InventorySlot::s);
    r.AddField("run", &InventorySlot::run);
    r.AddField("dragginItem", &InventorySlot::dragginItem);
    r.AddField("itemImage", &InventorySlot::itemImage);
    r.AddField("itemValue", &InventorySlot::itemValue);
    r.AddField("itemLevel", &InventorySlot::itemLevel);
    r.AddField("itemImage2", &InventorySlot::itemImage2);
    r.AddField("itemMergeAnimation", &InventorySlot::itemMergeAnimation);
    r.AddField("itemSlotImage", &InventorySlot::itemSlotImage);
    r.AddField("Data", &InventorySlot::Data);
    r.AddField("slotEffect", &InventorySlot::slotEffect);
    r.AddField("locker", &InventorySlot::locker);
    r.AddField("lockdelete", &InventorySlot::lockdelete);
    r.AddField("timerStart", &InventorySlot::timerStart);
    r.AddField("timer", &InventorySlot::timer);
    r.AddField("timerLimit", &InventorySlot::timerLimit);

    r.AddMethod<InventorySlot>("comeBack", &InventorySlot::comeBack);
    r.AddMethod<InventorySlot>("ComeBack", &InventorySlot::ComeBack);
}

}  // namespace qv
