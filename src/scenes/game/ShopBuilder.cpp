#include "scenes/game/ShopBuilder.h"

#include "board/Inventory.h"
#include "income/MoneySystem.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "scenes/game/GameParts.h"
#include "scenes/game/SceneKit.h"

namespace qv::game {

void BuildShop(Scene& scene, GameParts& parts) {
    Inventory& inventory = *parts.inventory;
    MoneySystem& money = *parts.money;

    // Opened from the board's controls; the shop fills it. It covers everything between the
    // two bars.
    GameObject* store = Box(scene, "Store", {0, kTopBar.h, 1080, kBottomBar.y - kTopBar.h});
    Panel(*store, kPanel, true);
    inventory.Store = store;
    money.Store = store;
    // Its header: the money copy, the two shelf tabs and the close button; the shelves below.
    money.MoneyStore = Label(*Box(scene, "MoneyStore", {40, 30, 400, 100}, store), "", 56,
                             TextAlign::Left, kMoney);
    Control(scene, "ProductsTab", {460, 28, 220, 104}, store, kButton, "Items", 40, inventory,
            "ProductsButon");
    Control(scene, "UpgradesTab", {700, 28, 220, 104}, store, kButton, "Upgrades", 40, inventory,
            "UpgradesButon");
    Control(scene, "CloseButton", {940, 28, 110, 104}, store, kTrash, "X", 44, inventory,
            "StoreClose");
    inventory.Products = Box(scene, "Products", {0, 150, 1080, store->rect.size.y - 150}, store);
    inventory.Upgrades = Box(scene, "Upgrades", {0, 150, 1080, store->rect.size.y - 150}, store);
    inventory.Upgrades->SetActive(false);
    store->SetActive(false);

    GameObject* moneyPanel = Box(scene, "MoneyPanel", kTopBar);
    Panel(*moneyPanel, {10, 14, 28, 255});  // covers the money label while the shop shows its own
    moneyPanel->SetActive(false);
    inventory.MoneyPanel = moneyPanel;
}

}  // namespace qv::game
