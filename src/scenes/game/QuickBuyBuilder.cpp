/*
 * Builds the quick-buy button beside the board: a caption, the item's picture and a price pill,
 * with a dimming layer added last. The pieces are handed to the BuyFastItem component on the
 * button itself, which also takes the board, money and constants from parts, so those have to be
 * set before the call. The finished component goes back into parts for the builders that run
 * later.
 */
#include "scenes/game/QuickBuyBuilder.h"

#include "board/Inventory.h"
#include "platform/Button.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/NumberText.h"
#include "platform/Scene.h"
#include "scenes/game/GameParts.h"
#include "scenes/game/SceneKit.h"
#include "shop/BuyFastItem.h"

namespace qv::game {

void BuildQuickBuy(Scene& scene, GameParts& parts) {
    // To the right of the board's three columns, at the height of its first row.
    const Rect area{kBoardArea.x + kBoardArea.w + 14.0f, kBoardArea.y,
                    1066.0f - (kBoardArea.x + kBoardArea.w + 14.0f), 330.0f};
    GameObject* button = Box(scene, "QuickBuy", area);
    Panel(*button, {22, 30, 56, 235}, true, kRoundLarge);
    auto* quick = button->AddComponent<BuyFastItem>();
    Tappable(*button)->AddListener(*quick, "BuyFastItemButton");
    Label(*Box(scene, "Caption", {0, 12, area.w, 40}, button), "Quick buy", kMinLabel,
          TextAlign::Centre, kCaption);
    GameObject* picture = Box(scene, "Picture", {(area.w - 150.0f) * 0.5f, 58, 150, 150}, button);
    quick->buyFastItemImage = picture->AddComponent<Image>("1");
    quick->buyFastItemImage->raycastTarget = false;

    GameObject* price = Box(scene, "Price", {12, 226, area.w - 24.0f, 86}, button);
    Panel(*price, {64, 160, 92, 255}, false, kPill);
    GameObject* coin = Box(scene, "Coin", {12, 15, 56, 56}, price);
    Panel(*coin, {214, 150, 40, 255}, false, kPill);
    Panel(*Fill(*coin, "Face", 8.0f), kMoney, false, kPill);
    // The full price is what the button reads back; the short one is shown.
    quick->buyFastItemText = Label(*Fill(*price, "Full", 0.0f), "0", 20, TextAlign::Centre, kClear);
    quick->buyFastItemText2 = Label(
        *Box(scene, "Short", {76, 0, area.w - 24.0f - 86.0f, 86}, price), "", 46, TextAlign::Left);

    // Money is short: the whole button dims.
    GameObject* lock = Fill(*button, "Lock", 0.0f);
    // It takes no touches, so a tap on the dimmed button still reaches the button itself.
    Panel(*lock, {8, 10, 20, 150}, false, kRoundLarge);
    lock->SetActive(false);
    quick->Lock = lock;

    // Picture names "1" to "5" in order, so kind 1 is at index 0; the picture above starts with
    // the same "1".
    for (int kind = 1; kind <= 5; ++kind) quick->sprites.push_back(FormatInt(kind));
    quick->env = parts.inventory;
    quick->ms = parts.money;
    quick->s = parts.constants;
    // BuildLoadingCover sets ls only when this pointer is not null, so it has to run after this
    // function.
    parts.quickBuy = quick;
}

}  // namespace qv::game
