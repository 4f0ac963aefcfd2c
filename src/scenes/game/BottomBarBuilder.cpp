#include "scenes/game/BottomBarBuilder.h"

#include "board/DropItem.h"
#include "board/Inventory.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "scenes/game/GameParts.h"
#include "scenes/game/SceneKit.h"

namespace qv::game {

void BuildBottomBar(Scene& scene, GameParts& parts) {
    Inventory& inventory = *parts.inventory;
    GameObject* bottomBar = Box(scene, "BottomBar", kBottomBar);
    Panel(*bottomBar, kBar);
    GameObject* trash = Box(scene, "Trash", {36, 14, 240, 162}, bottomBar);
    trash->SetTag("Trash");
    Panel(*trash, kTrash, true, kRoundLarge);
    Zone(*trash, kDropLayer);
    auto* dropItem = trash->AddComponent<DropItem>();
    dropItem->env = &inventory;
    inventory.dropItem = dropItem;
    Label(*Fill(*trash, "Label", 0.0f), "Bin", 48);
    parts.shopButton = Control(scene, "ShopButton", {316, 14, 448, 162}, bottomBar, kButton,
                               "Shop", 64, inventory, "StoreOpen");
    Control(scene, "ShareButton", {804, 14, 240, 162}, bottomBar, kShare, "Share", 46, inventory,
            "ClickShareSS");
}

}  // namespace qv::game
