/*
 * Creates the tagged object that carries the ShopController and, in a separate step, the badge on
 * the shop button, which finds that object again by its tag rather than through GameParts. Build
 * the controller first: otherwise the badge is still made and returned, but stays unlinked.
 */
#include "scenes/game/ShopControllerBuilder.h"

#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "scenes/game/GameParts.h"
#include "scenes/game/SceneKit.h"
#include "shop/ShopController.h"

namespace qv::game {

ShopController* BuildShopController(Scene& scene, GameParts& parts) {
    GameObject* holder = scene.CreateObject("ShopController");
    holder->SetTag("ShopController");
    auto* controller = holder->AddComponent<ShopController>();
    controller->env = parts.inventory;
    controller->Background = parts.trackBackgrounds;
    // Entry i of both marker lists has the same inset, so one index picks a matching pair: index 2
    // gives the 16-unit lap.
    controller->start = parts.startMarkers;
    controller->Finish = parts.finishMarkers;
    parts.shopController = controller;
    return controller;
}

GameObject* BuildFreeItemBadge(Scene& scene, GameObject& shopButton) {
    // Over the button's top right-hand corner, where it does not hide the caption.
    GameObject* badge =
        Corner(shopButton, "FreeItemBadge", {1.0f, 0.0f}, {-14.0f, 10.0f}, {120.0f, 56.0f});
    Panel(*badge, kMoney, false, kPill);
    Label(*Fill(*badge, "Label", 0.0f), "FREE", kMinLabel, TextAlign::Centre, kLabelDark);
    badge->SetActive(false);
    if (GameObject* holder = scene.FindWithTag("ShopController"))
        if (auto* controller = holder->GetComponent<ShopController>())
            controller->freeItemIcon = badge;
    return badge;
}

}  // namespace qv::game
