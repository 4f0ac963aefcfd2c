/*
 * Keeps the merge board: builds its slots, fills them from the store or for a fresh game, and does
 * its work on each frame. OnCreate reads the configuration, from which FirstStart takes the
 * opening money; OnStart repairs saved values, picks a slot template and then runs either Restore
 * or FirstStart. items holds one entry for each slot by index, slotFull counts the items, and the
 * store keeps a count for each kind rather than positions. Update times new gift boxes and calls
 * Gift when AirItem shows that one was lifted.
 */
#include "board/Inventory.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <variant>

#include "board/DropItem.h"
#include "board/InventorySlot.h"
#include "income/Run.h"
#include "platform/ComponentRegistry.h"
#include "platform/Device.h"
#include "platform/Engine.h"
#include "platform/FieldValues.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/NumberText.h"
#include "platform/PrefStore.h"
#include "platform/Scene.h"
#include "platform/Text.h"
#include "shop/Shop.h"
#include "state/BoardCount.h"
#include "state/Constants.h"
#include "state/ItemDataBase.h"
#include "state/ItemFieldValue.h"
#include "state/TableReader.h"

namespace qv {

std::vector<std::string> Inventory::textArray;

namespace {
// Slots 0 to 5 for a fresh game. Later starts build activeSlot + 1 slots from the saved value, so
// the two agree when firstGameActiveSlot is 5.
constexpr int kFirstStartSlots = 6;

template <class T>
T* ChildComponent(GameObject* parent, int index) {
    GameObject* child = parent ? parent->GetChild(index) : nullptr;
    return child ? child->GetComponent<T>() : nullptr;
}

// The kind a gift box opens into, by the highest merged kind.
int GiftKind(int itemLevel) {
    if (itemLevel < 5) return 1;
    if (itemLevel <= 6) return 2;
    if (itemLevel <= 10) return 3;
    if (itemLevel <= 13) return 4;
    if (itemLevel <= 15) return 5;
    if (itemLevel == 16) return 6;
    if (itemLevel == 17) return 7;
    // Integer division: 18 and 19 both give 8, 20 gives 9.
    return itemLevel / 2 - 1;
}
}  // namespace

// Update can come here on each frame, so a given text is logged only once for this board. It
// returns void, which lets callers in void methods write return Missing(...).
void Inventory::Missing(const char* what) {
    if (std::find(reported_.begin(), reported_.end(), what) != reported_.end()) return;
    reported_.emplace_back(what);
    Log(std::string("Inventory: no ") + what);
}

void Inventory::OnCreate() {
    TableReader config(*this, "textFiles/config", textArray);
    if (!config.ok()) return;
    configAsset = config.text();
    config.Text(5, firstMoney);
    // The upgrade range only keeps merges inside the chain; the shop reports a bad range.
    std::int32_t first = 0, last = -1;
    // Index 15 is the highest read, hence more than 15 entries. Both numbers must parse before
    // either is taken over, so the range is never half updated.
    if (textArray.size() > 15 && ParseInt32(textArray[13], first) &&
        ParseInt32(textArray[15], last)) {
        upgradeFirst_ = first;
        upgradeLast_ = last;
    }
}

// The order matters: the catalogue must be found before items are placed, activeSlot settled
// before Restore counts on it, and the template chosen before CreateSlot uses it. A return on the
// way leaves the start unfinished.
void Inventory::OnStart() {
    PrefStore& store = prefs();
    store.SetInt("GiftOpenNow", 0);
    // No announcement outlives its scene; one cut short by a quit would otherwise keep the
    // slots hidden and merging stopped for good.
    store.SetInt("itemMerge", 0);
    store.SetInt("BoomFrame", 0);
    engine().device().LockPortrait();

    if (!s) return Missing("Constants");
    GameObject* dbObject = scene().FindWithTag(s->ItemDataBase);
    database = dbObject ? dbObject->GetComponent<ItemDataBase>() : nullptr;
    if (!database) return Missing("item catalogue");

    // activeSlot is the index of the last slot, not a count: 5 means six slots. A saved -3 becomes
    // 0, one slot.
    activeSlot = store.GetInt("activeSlot");
    // A damaged save must not build a board of thousands of slots, nor one with none.
    const int repaired = std::clamp(activeSlot, 0, newSlotUpgradeLimit);
    if (repaired != activeSlot) {
        Log("Inventory: saved activeSlot " + FormatInt(activeSlot) + " repaired to " +
            FormatInt(repaired));
        activeSlot = repaired;
        store.SetInt("activeSlot", activeSlot);
    }
    int firstStart = store.GetInt("FirstStart");
    // Anything but a fresh game's 0 is a game that has started before: a damaged flag must
    // not leave a board without slots.
    if (firstStart != 0 && firstStart != 1) {
        Log("Inventory: saved FirstStart " + FormatInt(firstStart) + " read as 1");
        firstStart = 1;
        store.SetInt("FirstStart", 1);
    }
    AirItem = -1;
    store.SetInt("AdsLoading", 0);

    const int width = engine().device().screenWidth;
    if (width < Limit720p)
        selectSlot = slot720;
    else if (width > Limit720p && width < Limit1080p)
        selectSlot = slot;
    else
        selectSlot = slot2K;
    if (!selectSlot) return Missing("slot template");

    // firstStart is a local copy and is 0 or 1 by now, so only one of the two runs, even though
    // FirstStart sets the stored flag to 1.
    if (firstStart == 1 && !Restore()) return;
    if (firstStart == 0 && !FirstStart()) return;
    touchesSeen_ = carryTouch_ = engine().touchesEnded();

    slotNumber = store.GetInt("SlotNumber");
    if (run) run->SlotRunNumberUpdate();
    giftTimer = s->giftTimer;
}

// Rebuilds the slots and fills them from the stored count of each kind. It returns false only when
// the slot template has no InventorySlot.
bool Inventory::Restore() {
    PrefStore& store = prefs();
    store.SetInt("Tutorial", 1);
    store.SetInt("SkipTutorial", 1);
    for (int i = 0; i <= activeSlot; ++i) {
        store.SetInt("Locker" + FormatInt(i), 0);
        if (!CreateSlot(i)) return false;
    }
    // Kinds are placed from the highest down, so a restarted board is sorted by kind, highest
    // first; gaps and the former order are not kept.
    const int slots = static_cast<int>(items.size());
    for (int k = s->totalItem; k >= 1; --k) {
        const std::string key = KindKey(k);
        const int c = store.GetInt(key);
        Log(key + " itemından " + FormatInt(c) + " adet var");
        if (c > 0) {
            // Beyond the board's size every further try would be refused; a damaged save may
            // hold any count, so stop trying there and keep the count as it is.
            const int tries = std::min(c, slots);
            // With 9 stored and 6 slots it tries 6 times, marks GeriCek and leaves the 9 in the
            // store.
            for (int n = 0; n < tries; ++n) {
                Log(key + " itemı ekleniyor");
                AddItem(k, 1);
            }
            if (c > tries) store.SetInt("GeriCek", 1);
            // The whole stored count goes in, placed or not, so slotFull can exceed the number of
            // slots; boardWaits in Update is then false.
            slotFull = SaturatingAdd(slotFull, c);
        }
        if (c < 0) store.SetInt(key, 0);
    }
    return true;
}

// Places one item of kind 1 and writes matching state: the key 1 holds a count of 1 and slotFull
// is 1. The stored FirstStart flag sends the next start to Restore.
bool Inventory::FirstStart() {
    for (int i = 0; i < kFirstStartSlots; ++i)
        if (!CreateSlot(i)) return false;
    AddItem(1, 1);
    slotFull = 1;

    PrefStore& store = prefs();
    store.SetInt("FirstStart", 1);
    store.SetInt("ItemLevel", 0);
    store.SetFloat("percent", 0.0f);
    store.SetInt("level", 1);
    store.SetInt("buyFastItemMoney", 1);
    store.SetString("Money", firstMoney);
    store.SetInt("SlotNumber", s->firstGameSlot);
    store.SetInt("airGift", 1);
    store.SetInt("1", 1);
    store.SetInt("activeSlot", s->firstGameActiveSlot);
    // OnStart read activeSlot before this value was written, so the member must be refreshed here.
    activeSlot = store.GetInt("activeSlot");
    store.SetInt("Backgrounds", 0);
    store.SetString("UpgradeCompleted", " ");
    store.SetInt("score", 0);
    return true;
}

// Adds the slot object and its empty entry in items together, so slotSayi is also the index into
// items; callers must go up from 0 without gaps. selectSlot must be set.
bool Inventory::CreateSlot(int i) {
    GameObject* object = scene().Instantiate(*selectSlot, &gameObject());
    auto* slotComponent = object->GetComponent<InventorySlot>();
    if (!slotComponent) {
        Missing("InventorySlot on the slot template");
        return false;
    }
    slotComponent->slotSayi = i;
    object->SetName("Slot " + FormatInt(i));
    items.emplace_back();
    return true;
}

// Looks the kind up from catalogue index 1 and places a copy with value as its stack count. False
// means no catalogue, no such kind or no free slot. It changes neither slotFull nor the stored
// count, so callers keep those in step.
bool Inventory::AddItem(int id, int value) {
    if (!database) return false;
    const auto& catalogue = database->items;
    for (std::size_t i = 1; i < catalogue.size(); ++i) {
        const Item& entry = catalogue[i];
        if (entry.itemId != id) continue;
        return AddItemEmptySlot(Item(entry.itemName.value_or(""), entry.itemId, value,
                                     entry.itemMaxStack, entry.itemExp, entry.itemEarning,
                                     entry.itemLevel));
    }
    return false;
}

bool Inventory::AddItemEmptySlot(Item item) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!items[i].empty()) continue;
        items[i] = std::move(item);
        newItemSlotNumber = static_cast<int>(i);
        return true;
    }
    // The caller has counted the item already: it is placed at a later start if a slot is
    // free then.
    prefs().SetInt("GeriCek", 1);
    return false;
}

// Each Missing return ends the frame's work, so a broken tooltip or drag picture also stops the
// gift timer and EndOfTouch.
void Inventory::Update(float dt) {
    PrefStore& store = prefs();
    const Vec2 pointer = engine().pointerPosition();

    if (toolTipBool) {
        toolTipActive = 1;
        auto* label = ChildComponent<Text>(tooltip, 0);
        if (!label) return Missing("tooltip label");
        label->text = toolTipItem.itemName.value_or("");
        tooltip->SetWorldPosition(pointer);
    }

    if (draggedItemBool) {
        auto* picture = ChildComponent<Image>(draggedItem, 0);
        if (!picture) return Missing("dragged item picture");
        picture->picture = draggingItem.itemImage;
        draggedItem->SetWorldPosition(pointer);
    }

    // Reached on frames with nothing carried too, so a board without draggedItem never gets past
    // this check.
    GameObject* countObject = draggedItem ? draggedItem->GetChild(1) : nullptr;
    if (!countObject) return Missing("dragged item count label");
    const bool stacked = draggingItem.itemValue > 1;
    countObject->SetActive(stacked);
    if (auto* count = countObject->GetComponent<Text>(); stacked && count)
        count->text = FormatInt(draggingItem.itemValue);

    store.SetInt("SlotFull", slotFull == activeSlot + 1 ? 1 : 0);

    if (!s) return Missing("Constants");
    // slotFull <= activeSlot means a place is free: with activeSlot 5, at most 5 items.
    // TutorialGift runs the timer without these conditions; when neither holds, the timer keeps
    // its value.
    const bool boardWaits = slotFull <= activeSlot && !draggedItemBool &&
                            store.GetInt("Tutorial") == 1 && store.GetInt("AdsLoading") == 0;
    if (boardWaits || store.GetInt("TutorialGift") == 1) {
        giftTimer -= dt;
        if (giftTimer <= 0.0f) {
            // A box that found no free slot is gone for good (gift boxes are never restored),
            // so only a placed box is counted.
            if (AddItem(s->totalItem, 1)) slotFull = SaturatingAdd(slotFull, 1);
            // Restarted whether or not the box was placed, so a failed try is repeated after a
            // full period, not on the next frame.
            giftTimer = s->giftTimer;
        }
    }

    // Lifting an item sets AirItem to its kind, so a gift opens the moment it is touched.
    if (AirItem == s->totalItem) {
        store.SetInt("GiftOpenNow", 1);
        store.SetInt("GiftOpen", 1);
        HideDropItem();
        Gift();
        // Without this reset the next frame would open the gift again.
        AirItem = 0;
    } else if (AirItem == s->videoGiftNumber) {
        store.SetInt("GiftOpenNow", 1);
        store.SetInt("GiftOpen", 1);
        HideDropItem();
        // Nothing is added to the board here; the cached id is passed on through the Buy key.
        store.SetInt("Buy", store.GetInt("CacheItemID"));
        AirItem = 0;
    }

    EndOfTouch();
}

// Level 12 gives kind 4, for example. The item is counted even when AddItem finds no free slot:
// Restore can then place it from the stored count.
void Inventory::Gift() {
    PrefStore& store = prefs();
    const int level = store.GetInt("ItemLevel");
    Log("sItemLevel " + FormatInt(level));
    int kind = GiftKind(level);
    // At these levels GiftKind gives 1, so the tutorial's gift is one kind higher. Clearing the
    // flag also ends the timer's exception in Update.
    if (level < 5 && store.GetInt("TutorialGift") == 1) {
        store.SetInt("TutorialGift", 0);
        kind = 2;
    }
    AddItem(kind, 1);
    AddBoardCount(store, kind, 1);
    slotFull = SaturatingAdd(slotFull, 1);
}

void Inventory::Register(ComponentRegistry& r) {
    r.AddField("s", &Inventory::s);
    r.AddField("shop", &Inventory::shop);
    r.AddField("items", &Inventory::items);
    r.AddField("selectSlot", &Inventory::selectSlot);
    r.AddField("slot", &Inventory::slot);
    r.AddField("slot720", &Inventory::slot720);
    r.AddField("slot2K", &Inventory::slot2K);
    r.AddField("tooltip", &Inventory::tooltip);
    r.AddField("draggedItem", &Inventory::draggedItem);
    r.AddField("database", &Inventory::database);
    r.AddField("toolTipBool", &Inventory::toolTipBool);
    r.AddField("draggedItemBool", &Inventory::draggedItemBool);
    r.AddField("toolTipItem", &Inventory::toolTipItem);
    r.AddField("draggingItem", &Inventory::draggingItem);
    r.AddField("dropItem", &Inventory::dropItem);
    r.AddField("AirItem", &Inventory::AirItem);
    r.AddField("effectItem", &Inventory::effectItem);
    r.AddField("randomNumber", &Inventory::randomNumber);
    r.AddField("giftTimer", &Inventory::giftTimer);
    r.AddField("slotFull", &Inventory::slotFull);
    r.AddField("run", &Inventory::run);
    r.AddField("envSlot", &Inventory::envSlot);
    r.AddField("newItemSlotNumber", &Inventory::newItemSlotNumber);
    r.AddField("newItemDeneme", &Inventory::newItemDeneme);
    r.AddField("effects", &Inventory::effects);
    r.AddField("ButonProductId", &Inventory::ButonProductId);
    r.AddField("activeSlot", &Inventory::activeSlot);
    r.AddField("addNewSlot", &Inventory::addNewSlot);
    r.AddField("slotNumber", &Inventory::slotNumber);
    r.AddField("MoneyPanel", &Inventory::MoneyPanel);
    r.AddField("a", &Inventory::a);
    r.AddField("toolTipActive", &Inventory::toolTipActive);
    r.AddField("AirGiftMenu", &Inventory::AirGiftMenu);
    r.AddField("firstMoney", &Inventory::firstMoney);
    r.AddField("newSlotUpgradeLimit", &Inventory::newSlotUpgradeLimit);
    r.AddField("Limit720p", &Inventory::Limit720p);
    r.AddField("Limit1080p", &Inventory::Limit1080p);
    // A static member's address is a plain pointer that doesn't name its class, so the class is
    // given here.
    r.AddField<Inventory>("textArray", &Inventory::textArray);
    r.AddField("configAsset", &Inventory::configAsset);
    r.AddField("Store", &Inventory::Store);
    r.AddField("Products", &Inventory::Products);
    r.AddField("Upgrades", &Inventory::Upgrades);

    // Wrapped because AddItem takes two arguments: the count is fixed at 1, an argument that is
    // not a 64-bit integer is ignored, and slotFull stays as it was.
    r.AddMethod<Inventory>("AddItem", [](Inventory& b, const Arg& arg) {
        const auto* kind = std::get_if<std::int64_t>(&arg);
        // A number beyond the int range is no kind either.
        if (kind && *kind >= INT_MIN && *kind <= INT_MAX) b.AddItem(static_cast<int>(*kind), 1);
    });
    r.AddMethod<Inventory>("Gift", &Inventory::Gift);
    r.AddMethod<Inventory>("HideDragItem", &Inventory::HideDragItem);
    r.AddMethod<Inventory>("HideAirDropItem", &Inventory::HideAirDropItem);
    r.AddMethod<Inventory>("HideDropItem", &Inventory::HideDropItem);
    r.AddMethod<Inventory>("HideToolTip", &Inventory::HideToolTip);
    r.AddMethod<Inventory>("HideRunItem", &Inventory::HideRunItem);
    r.AddMethod<Inventory>("RunItem", &Inventory::RunItem);
    r.AddMethod<Inventory>("ButtonClick", &Inventory::ButtonClick);
    r.AddMethod<Inventory>("NewSlot", &Inventory::NewSlot);
    r.AddMethod<Inventory>("NewSlotUpgrade", &Inventory::NewSlotUpgrade);
    r.AddMethod<Inventory>("RunItemLimit", &Inventory::RunItemLimit);
    r.AddMethod<Inventory>("LevelSystemAddItem", &Inventory::LevelSystemAddItem);
    r.AddMethod<Inventory>("StoreOpen", &Inventory::StoreOpen);
    r.AddMethod<Inventory>("StoreClose", &Inventory::StoreClose);
    r.AddMethod<Inventory>("ProductsButon", &Inventory::ProductsButon);
    r.AddMethod<Inventory>("UpgradesButon", &Inventory::UpgradesButon);
    r.AddMethod<Inventory>("SkipTutorial", &Inventory::SkipTutorial);
    r.AddMethod<Inventory>("AirGiftMenuOpen", &Inventory::AirGiftMenuOpen);
    r.AddMethod<Inventory>("ClickShareSS", &Inventory::ClickShareSS);
}

}  // namespace qv
