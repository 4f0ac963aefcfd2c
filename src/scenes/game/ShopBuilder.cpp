#include "scenes/game/ShopBuilder.h"

#include <algorithm>
#include <string>

#include "board/Inventory.h"
#include "income/MoneySystem.h"
#include "platform/Animator.h"
#include "platform/Button.h"
#include "platform/GameObject.h"
#include "platform/GridLayout.h"
#include "platform/Image.h"
#include "platform/Scene.h"
#include "platform/widgets/ScrollView.h"
#include "platform/widgets/SlideAnimation.h"
#include "scenes/game/GameParts.h"
#include "scenes/game/SceneKit.h"
#include "scenes/game/UpgradeCaption.h"
#include "shop/BuyFastItem.h"
#include "shop/Shop.h"
#include "shop/ShopInv.h"
#include "shop/ShopSlot.h"
#include "shop/ShopSlotController.h"
#include "state/Constants.h"

namespace qv::game {

namespace {

// An offer tile, in canvas pixels; the shelves scroll it sideways.
constexpr Vec2 kTile{400.0f, 640.0f};
constexpr float kTileGap = 28.0f;
// More than the catalogue will ever make; the row is laid out in one line.
constexpr int kRowLength = 64;

constexpr Color kTileFace{236, 240, 248, 255};
constexpr Color kTileText{34, 38, 52, 255};
constexpr Color kPriceFace{64, 160, 92, 255};
constexpr Color kShort{10, 14, 28, 170};
constexpr Color kLocked{42, 50, 66, 255};  // stands out from the panel behind it
constexpr Color kAds{150, 92, 230, 255};
constexpr Color kHidden{0, 0, 0, 0};
constexpr Color kShopPanel{16, 20, 36, 255};

// One offer tile. Its children keep the order the offer reads them by: the picture, the
// quantity, the price (in full, hidden, and short), the speed, the earnings, the name, the
// buy-lock look, the advert button and the lock overlay. `text` scales the labels.
void BuildTile(GameObject& tile, float text, bool upgrade, ShopInv* products) {
    tile.AddComponent<Image>("ui-round-32", kTileFace);
    auto* offer = tile.AddComponent<ShopSlot>();
    offer->env = products;
    auto* controller = tile.AddComponent<ShopSlotController>();
    Tappable(tile)->AddListener(*offer, "Buy");

    GameObject* picture = tile.AddChild("Picture");  // 0
    picture->rect.anchor = picture->rect.pivot = {0.5f, 0.0f};
    picture->rect.position = {0.0f, 24.0f};
    picture->rect.size = {300.0f, 300.0f};
    Fill(*picture, "Image", 0.0f)->AddComponent<Image>()->raycastTarget = false;

    // Every offer gives one item: the quantity is kept but not drawn.
    GameObject* quantity = Corner(tile, "Quantity", {1.0f, 0.0f}, {-18.0f, 14.0f}, {60, 44});  // 1
    Label(*quantity, "", 30 * text, TextAlign::Right, kHidden);

    GameObject* price = Corner(tile, "Price", {0.5f, 1.0f}, {0.0f, -24.0f}, {352, 100});  // 2
    Panel(*price, kPriceFace, false, kPill);
    // The price in full is what a purchase reads; the tile shows the short form.
    Label(*Fill(*price, "Full", 0.0f), "", 20, TextAlign::Centre, kHidden);
    Label(*Box(tile.scene(), "Short", {96, 0, 236, 100}, price), "", 54 * text, TextAlign::Left);
    GameObject* coin = Box(tile.scene(), "Coin", {26, 20, 60, 60}, price);
    Panel(*coin, {214, 150, 40, 255}, false, kPill);
    Panel(*Fill(*coin, "Face", 8.0f), kMoney, false, kPill);

    // Upgrades neither run nor earn: their tiles keep these labels but do not show them.
    const Color value = upgrade ? kHidden : kTileText;
    const Color caption = upgrade ? kHidden : Color{110, 118, 140, 255};
    // The speed and its caption on one line; the earnings below, on the tile's whole width, so
    // a late kind's long figure ("1.571185E+07/sec") still reads at the labels' size.
    GameObject* speed = Box(tile.scene(), "Speed", {24, 430, 224, 42}, &tile);  // 3
    Label(*Box(tile.scene(), "Value", {106, 0, 118, 42}, speed), "", 36 * text, TextAlign::Left,
          value);
    Label(*Box(tile.scene(), "Caption", {0, 0, 104, 42}, speed), "speed", kMinLabel,
          TextAlign::Left, caption);
    GameObject* earning = Box(tile.scene(), "Earning", {196, 430, 180, 84}, &tile);  // 4
    Label(*Box(tile.scene(), "Value", {-172, 42, 352, 42}, earning), "", 36 * text,
          TextAlign::Right, value);
    Label(*Box(tile.scene(), "Caption", {0, 0, 180, 42}, earning), "earns", kMinLabel,
          TextAlign::Right, caption);

    // Two lines for a long name.
    Label(*Box(tile.scene(), "Name", {16, 330, 368, 98}, &tile), "", 38 * text,  // 5
          TextAlign::Centre, upgrade ? kHidden : kTileText);

    GameObject* buyLock = Corner(tile, "BuyLock", {0.5f, 1.0f}, {0.0f, -24.0f}, {352, 100});  // 6
    Panel(*buyLock, kShort, false, kPill)->SetEnabled(false);

    GameObject* ads = Corner(tile, "Ads", {0.0f, 0.0f}, {14.0f, 14.0f}, {150, 70});  // 7
    Panel(*ads, kAds, true, kPill);
    Tappable(*ads)->AddListener(*offer, "ButtonAds");
    // Its touch area grows upwards: grown round its centre it would take taps meant for the
    // picture's corner below it.
    ads->rect.touchPivot = {0.5f, 1.0f};
    Label(*Fill(*ads, "Label", 0.0f), "\xE2\x96\xB6 Free", std::max(kMinLabel, 32 * text));

    GameObject* lock = Fill(tile, "Lock", 0.0f);  // 8
    Panel(*lock, kLocked, true, "ui-round-32");
    Tappable(*lock);  // a locked tile swallows the tap
    Box(tile.scene(), "Padlock", {140, 96, 120, 120}, lock)
        ->AddComponent<Image>("glyph-\xF0\x9F\x94\x92")  // a padlock
        ->raycastTarget = false;
    Label(*Box(tile.scene(), "Title", {0, 220, 400, 70}, lock), "LOCKED", 52 * text);
    // Room for five lines: the caption names the kind to merge, and a long name on one line
    // would otherwise be shrunk past reading.
    controller->unlockText = Label(*Box(tile.scene(), "Unlock", {16, 296, 368, 250}, lock), "",
                                   38 * text, TextAlign::Centre, kCaption);

    if (upgrade) {
        // What the upgrade does, instead of its catalogue name.
        auto* caption = tile.AddComponent<UpgradeCaption>();
        caption->title = Label(*Box(tile.scene(), "Title", {16, 330, 368, 56}, &tile), "",
                               40 * text, TextAlign::Centre, kTileText);
        // Two lines of room, at a size a phone shows readably.
        caption->blurb =
            Label(*Box(tile.scene(), "What", {20, 384, 360, 100}, &tile), "",
                  std::max(kMinLabel, 32 * text), TextAlign::Centre, {90, 98, 120, 255});
        // Nothing left to buy: the tile shows as owned and swallows the tap.
        GameObject* owned = Fill(tile, "Owned", 0.0f);
        Panel(*owned, kLocked, true, "ui-round-32");
        Tappable(*owned);
        Label(*Box(tile.scene(), "Title", {0, 220, 400, 70}, owned), "OWNED", 52 * text);
        caption->ownedText = Label(*Box(tile.scene(), "Why", {0, 300, 400, 60}, owned), "",
                                   36 * text, TextAlign::Centre, kCaption);
        owned->SetActive(false);
        caption->owned = owned;
    }
}

// A shelf: a scrolling viewport over a row of tiles that the shelf's component fills.
GameObject* Shelf(Scene& scene, const char* viewport, const char* row, GameObject& panel,
                  Rect area) {
    GameObject* view = Box(scene, viewport, area, &panel);
    view->AddComponent<ScrollView>();
    GameObject* content = Box(scene, row, {0, 0, area.w, area.h}, view);
    auto* grid = content->AddComponent<GridLayout>();
    grid->columns = kRowLength;
    grid->cellSize = kTile;
    grid->spacing = {kTileGap, 0.0f};
    grid->padding = {kTileGap, (area.h - kTile.y) * 0.5f};
    grid->centre = false;
    return content;
}

template <class Shelf>
void Templates(Scene& scene, Shelf& shelf, const char* prefix, bool upgrade, ShopInv* products) {
    const std::string p(prefix);
    shelf.slot720 = scene.AddTemplate(
        p + "slot720", [=](GameObject& o) { BuildTile(o, 1.1f, upgrade, products); });
    shelf.slot = scene.AddTemplate(p + "slot",
                                   [=](GameObject& o) { BuildTile(o, 1.0f, upgrade, products); });
    shelf.slot2K = scene.AddTemplate(
        p + "slot2K", [=](GameObject& o) { BuildTile(o, 0.95f, upgrade, products); });
}

}  // namespace

void BuildShop(Scene& scene, GameParts& parts) {
    Inventory& inventory = *parts.inventory;
    MoneySystem& money = *parts.money;

    // Opened from the board's controls. It covers everything between the two bars.
    // Opaque: the moving game behind it would show through the tiles' small texts.
    GameObject* shop = Box(scene, "Shop", {0, kTopBar.h, 1080, kBottomBar.y - kTopBar.h});
    Panel(*shop, kShopPanel, true);
    shop->AddComponent<Animator>();
    shop->AddComponent<SlideAnimation>(Shop::kOpenParameter, SlideAnimation::Edge::Bottom);
    auto* panel = shop->AddComponent<Shop>();
    inventory.shop = panel;
    inventory.Store = shop;
    money.Store = shop;
    // Its header: the money copy, the two shelf tabs and the close button; the shelves below.
    money.MoneyStore =
        Label(*Box(scene, "MoneyStore", {40, 30, 400, 100}, shop), "", 56, TextAlign::Left, kMoney);
    Control(scene, "ProductsTab", {460, 28, 220, 104}, shop, kButton, "Items", 40, inventory,
            "ProductsButon");
    Control(scene, "UpgradesTab", {700, 28, 220, 104}, shop, kButton, "Upgrades", 40, inventory,
            "UpgradesButon");
    // Closing slides the panel down and hides it at the end; the top bar's money shows again
    // at once.
    GameObject* close =
        Control(scene, "CloseButton", {940, 28, 110, 104}, shop, kTrash, "X", 44, *panel, "Close");
    close->GetComponent<Button>()->AddListener([&inventory] {
        if (inventory.MoneyPanel) inventory.MoneyPanel->SetActive(false);
    });

    const Rect shelfArea{0, 150, 1080, shop->rect.size.y - 150};
    GameObject* products = Shelf(scene, "ShopProductLimit", "ShopBg", *shop, shelfArea);
    products->SetTag("ShopInv");
    auto* productShelf = products->AddComponent<ShopInv>();
    productShelf->s = parts.constants;
    productShelf->env = &inventory;
    Templates(scene, *productShelf, "product ", false, productShelf);
    inventory.Products = products->parent();

    GameObject* upgrades = Shelf(scene, "ShopUpgradeLimit", "ShopUpgBg", *shop, shelfArea);
    auto* upgradeShelf = upgrades->AddComponent<ShopUpgInv>();
    upgradeShelf->s = parts.constants;
    upgradeShelf->env = &inventory;
    Templates(scene, *upgradeShelf, "upgrade ", true, productShelf);
    inventory.Upgrades = upgrades->parent();
    inventory.Upgrades->SetActive(false);
    shop->SetActive(false);
    parts.shop = panel;
    if (parts.shopButton) {
        auto* open = parts.shopButton->GetComponent<Button>();
        open->AddListener(*panel, "Open");
        open->AddListener(inventory, "StoreOpen");
    }
    if (parts.quickBuy) {
        parts.quickBuy->Shop = shop;
        parts.quickBuy->shopInv = productShelf;
    }

    GameObject* moneyPanel = Box(scene, "MoneyPanel", kTopBar);
    moneyPanel->rect.reachTop = true;
    Panel(*moneyPanel, kBarFace);  // covers the money label while the shop shows its own
    moneyPanel->SetActive(false);
    inventory.MoneyPanel = moneyPanel;
}

}  // namespace qv::game
