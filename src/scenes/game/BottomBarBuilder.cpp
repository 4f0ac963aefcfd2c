#include "scenes/game/BottomBarBuilder.h"

#include "board/DropItem.h"
#include "board/Inventory.h"
#include "platform/Button.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "scenes/game/GameParts.h"
#include "scenes/game/SceneKit.h"
#include "scenes/game/ShopControllerBuilder.h"

namespace qv::game {

void BuildBottomBar(Scene& scene, GameParts& parts) {
    Inventory& inventory = *parts.inventory;
    GameObject* bottomBar = Box(scene, "BottomBar", kBottomBar);
    bottomBar->rect.reachBottom = true;  // down behind the home bar of a tall phone
    Panel(*bottomBar, kBarFace);
    GameObject* trash = Box(scene, "Trash", {36, 14, 240, 162}, bottomBar);
    trash->SetTag("Trash");
    Panel(*trash, kTrash, true, kRoundLarge);
    Zone(*trash, kDropLayer);
    auto* dropItem = trash->AddComponent<DropItem>();
    dropItem->env = &inventory;
    inventory.dropItem = dropItem;
    Label(*Fill(*trash, "Label", 0.0f), "Bin", 48);
    // The shop wires this button when it is built: its slide has to start before the board
    // shows the panel.
    GameObject* shopButton = Box(scene, "ShopButton", {316, 14, 448, 162}, bottomBar);
    Panel(*shopButton, kButton, true, kRoundLarge);
    Tappable(*shopButton);
    Label(*Fill(*shopButton, "Label", 0.0f), "Shop", 64);
    parts.shopButton = shopButton;
    BuildFreeItemBadge(scene, *shopButton);
    Control(scene, "ShareButton", {804, 14, 240, 162}, bottomBar, kShare, "Share", 46, inventory,
            "ClickShareSS");
}

}  // namespace qv::game
