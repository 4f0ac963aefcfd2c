#include "shop/ShopSlotController.h"

#include "income/MoneySystem.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/NumberText.h"
#include "platform/PrefStore.h"
#include "platform/Text.h"
#include "shop/ShopSlot.h"
#include "state/Item.h"
#include "state/ItemDataBase.h"

namespace qv {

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

    if (shopslot->LockObj == 0 && k != 0) shopslot->SetEnabled(false);
    const int products = shopslot->itemDB ? shopslot->itemDB->products : 0;
    const bool unlocked = k < u - 2 || k > products - 1;
    GameObject* lock = shopslot->Lock ? &shopslot->Lock->gameObject() : nullptr;
    if (unlocked) {
        shopslot->SetEnabled(true);
        if (lock) lock->SetActive(false);
        shopslot->LockObj = 1;
    } else if (lock) {
        lock->SetActive(true);
        // Kind k opens once the kind three above it has been merged, that is once the kind
        // four above it is on the board.
        if (unlockText && captionFor_ != k) {
            captionFor_ = k;
            unlockText->text = "Make kind " + FormatInt(k + 4);
        }
    }

    if (shopslot->buttonAds)
        shopslot->buttonAds->gameObject().SetActive(p.GetInt("ButtonAds") == 1 && k == u - 3);
}

}  // namespace qv
