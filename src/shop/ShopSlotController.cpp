/*
 * Compares the kind of the neighbouring ShopSlot's item with the stored "UpgradeLevel" on every
 * frame. The result enables the slot, sets its LockObj and shows or hides the lock overlay and the
 * advert button. The slot's item is read afresh each time, so a slot that has none yet is treated
 * as kind 0.
 */
#include "shop/ShopSlotController.h"

#include <string_view>

#include "board/Inventory.h"
#include "income/MoneySystem.h"
#include "platform/Animator.h"
#include "platform/ComponentRegistry.h"
#include "platform/FieldValues.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/NumberText.h"
#include "platform/PrefStore.h"
#include "platform/Text.h"
#include "shop/Shop.h"
#include "shop/ShopInv.h"
#include "shop/ShopSlot.h"
#include "state/Constants.h"
#include "state/Item.h"
#include "state/ItemDataBase.h"
#include "state/ItemFieldValue.h"

namespace qv {

std::string ShopSlotController::UnlockCaption(const ItemDataBase* catalogue, int k) {
    const int key = k + 3;
    // The index is checked against both the product count and the list's real size, and the entry
    // for being empty, before its name is dereferenced below.
    const bool merged = catalogue && key >= 1 && key < catalogue->products &&
                        key < static_cast<int>(catalogue->items.size()) &&
                        !catalogue->items[static_cast<std::size_t>(key)].empty();
    // Past the last kind that merges, progress never opens the tile.
    if (!merged) return "Found only by merging";
    const std::string& name = *catalogue->items[static_cast<std::size_t>(key)].itemName;
    const bool vowel =
        !name.empty() && std::string_view("AEIOUaeiou").find(name[0]) != std::string_view::npos;
    return std::string("Merge ") + (vowel ? "an " : "a ") + name + " to unlock";
}

void ShopSlotController::OnStart() {
    shopslot = gameObject().GetComponent<ShopSlot>();
    ParseInt64(prefs().GetString("Money"), money);
}

void ShopSlotController::Update(float /*dt*/) {
    if (!shopslot) return;
    PrefStore& p = prefs();
    const Item* item = shopslot->item;
    const int k = item ? item->itemId : 0;
    const std::int64_t u = p.GetInt("UpgradeLevel");

    // Kind 0 also stands for a slot without an item, and is left enabled. A slot that opens in
    // this very frame is enabled again below.
    if (shopslot->LockObj == 0 && k != 0) shopslot->SetEnabled(false);
    const int products = shopslot->itemDB ? shopslot->itemDB->products : 0;
    // With an upgrade level of 7, kinds up to 4 are open (4 < 5) and kind 5 waits for level 8.
    // Kinds from the product count upwards are open at every level.
    const bool unlocked = k < u - 2 || k > products - 1;
    GameObject* lock = shopslot->Lock ? &shopslot->Lock->gameObject() : nullptr;
    if (unlocked) {
        shopslot->SetEnabled(true);
        if (lock) lock->SetActive(false);
        shopslot->LockObj = 1;
    } else if (lock) {
        lock->SetActive(true);
        // Kind k opens once two of the kind three above it have been merged.
        if (unlockText && captionFor_ != k) {
            captionFor_ = k;
            unlockText->text = UnlockCaption(shopslot->itemDB, k);
        }
    }

    // Only the highest kind opened by the level qualifies: at level 7 that is kind 4.
    if (shopslot->buttonAds)
        shopslot->buttonAds->gameObject().SetActive(p.GetInt("ButtonAds") == 1 && k == u - 3);
}

void ShopSlotController::Register(ComponentRegistry& r) {
    r.AddField("shopslot", &ShopSlotController::shopslot);
    r.AddField("money", &ShopSlotController::money);

    r.AddField("_animator", &Shop::_animator);
}

}  // namespace qv
