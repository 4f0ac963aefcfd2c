#include "scenes/game/GiftBuilder.h"

#include "board/Inventory.h"
#include "income/DataInGame.h"
#include "income/Gift.h"
#include "income/MoneyGiftMenu.h"
#include "platform/Button.h"
#include "platform/GameObject.h"
#include "platform/NumberText.h"
#include "platform/Scene.h"
#include "scenes/game/GameParts.h"
#include "scenes/game/SceneKit.h"

namespace qv::game {

namespace {

constexpr Color kDim{0, 0, 0, 170};
constexpr Color kCardFace{16, 20, 36, 255};  // opaque: the board never shows through the text
constexpr Color kWatch{64, 170, 92, 255};
constexpr Color kDismiss{70, 78, 104, 255};
constexpr Color kAmountBar{8, 10, 22, 230};
constexpr Color kCoinRim{214, 150, 40, 255};

// A dimmed screen that takes every touch, with a card in the middle.
GameObject* ModalCard(Scene& scene, const char* name, Rect card, GameObject*& cardObject) {
    GameObject* screen = WholeScreen(scene, name);
    Panel(*screen, kDim, true);
    cardObject = Box(scene, "Card", card, screen);
    Panel(*cardObject, kCardFace, true, kRoundLarge);
    return screen;
}

// A control whose listener the advert builder adds: what it calls belongs to the adverts.
GameObject* AdvertControl(Scene& scene, const char* name, Rect r, GameObject& parent,
                          const char* caption) {
    GameObject* o = Box(scene, name, r, &parent);
    Panel(*o, kWatch, true, kRoundLarge);
    Tappable(*o);
    Label(*Fill(*o, "Label", 0.0f), caption, 54);
    return o;
}

GameObject* Coin(Scene& scene, Rect r, GameObject& parent) {
    GameObject* coin = Box(scene, "Coin", r, &parent);
    Panel(*coin, kCoinRim, false, kPill);
    Panel(*Fill(*coin, "Face", r.w / 8.0f), kMoney, false, kPill);
    return coin;
}

// Double earnings for an advert. The menu counts the seconds since the game started and
// lights icons 1 to 6, one a second; neither tells a player anything, so the card keeps them
// but draws neither, and shows the reward in their place. Icon 0 is never lit.
void BuildAirGiftMenu(Scene& scene, GameParts& parts) {
    GameObject* card = nullptr;
    GameObject* screen = ModalCard(scene, "AirGiftMenu", {90, 500, 900, 920}, card);
    auto* menu = screen->AddComponent<MoneyGiftMenu>();
    menu->AirGiftMenu = screen;
    menu->rwa = parts.rewardedVideoAir;  // built with the adverts, before this

    Label(*Box(scene, "Title", {0, 50, 900, 90}, card), "Double earnings!", 72, TextAlign::Centre,
          kMoney);
    Label(*Box(scene, "Offer", {60, 160, 780, 110}, card),
          "Watch a video and every lap pays twice for a minute", 42, TextAlign::Centre, kCaption);
    // The reward: a large coin marked x2.
    GameObject* reward = Coin(scene, {340, 290, 220, 220}, *card);
    Label(*Fill(*reward, "Label", 0.0f), "x2", 96, TextAlign::Centre, kLabelDark);

    menu->timerText =
        Label(*Box(scene, "Seconds", {0, 290, 900, 110}, card), "", 96, TextAlign::Centre, kClear);
    GameObject* row = Box(scene, "Icons", {75, 480, 750, 100}, card);
    GameObject* spare = Box(scene, "Icon 0", {0, 0, 0, 0}, row);
    menu->icons.push_back(spare);
    for (int k = 1; k <= 6; ++k) {
        GameObject* place =
            Box(scene, "Place " + FormatInt(k), {(k - 1) * 130.0f, 0, 100, 100}, row);
        menu->icons.push_back(Fill(*place, "Icon", 0.0f));
    }

    // The advert builder wires Watch to the loader's request 1.
    AdvertControl(scene, "Watch", {150, 620, 600, 140}, *card, "\xE2\x96\xB6 Watch for x2");
    Control(scene, "Close", {250, 790, 400, 100}, card, kDismiss, "Close", 46, *menu, "Exit");
    screen->SetActive(false);

    parts.inventory->AirGiftMenu = screen;
    parts.airGiftMenu = screen;
    parts.moneyGiftMenu = menu;
}

// What the board earned while the game was closed, collected by watching an advert.
void BuildOfflineGift(Scene& scene, GameParts& parts, Gift& gift) {
    GameObject* card = nullptr;
    GameObject* screen = ModalCard(scene, "OfflineGift", {90, 500, 900, 900}, card);
    Label(*Box(scene, "Title", {0, 50, 900, 90}, card), "While you were away", 66,
          TextAlign::Centre, kMoney);
    gift.awayText =
        Label(*Box(scene, "Away", {0, 150, 900, 60}, card), "", 46, TextAlign::Centre, kCaption);

    GameObject* amount = Box(scene, "Amount", {120, 250, 660, 170}, card);
    Panel(*amount, kAmountBar, false, kRoundLarge);
    Coin(scene, {40, 30, 110, 110}, *amount);
    gift.giftMoneyText =
        Label(*Box(scene, "Money", {175, 0, 465, 170}, amount), "", 100, TextAlign::Left, kMoney);
    Label(*Box(scene, "Offer", {60, 450, 780, 60}, card), "Watch a video to collect it", 42,
          TextAlign::Centre, kCaption);

    // The advert builder wires Watch to the loader's request 4 and Close to the gift reward's
    // Exit, which hides this panel.
    AdvertControl(scene, "Watch", {150, 550, 600, 140}, *card, "\xE2\x96\xB6 Watch to collect");
    GameObject* close = Box(scene, "Close", {250, 730, 400, 110}, card);
    Panel(*close, kDismiss, true, kRoundLarge);
    Tappable(*close);
    Label(*Fill(*close, "Label", 0.0f), "No thanks", 46);
    screen->SetActive(false);

    gift.gift = screen;
    parts.offlineGiftPanel = screen;
}

}  // namespace

void BuildGifts(Scene& scene, GameParts& parts) {
    GameObject* clocks = scene.CreateObject("Clocks");
    auto* gift = clocks->AddComponent<Gift>();
    gift->itemDB = parts.database;
    gift->s = parts.constants;
    gift->ms = parts.money;
    clocks->AddComponent<DataInGame>()->s = parts.constants;

    BuildAirGiftMenu(scene, parts);
    BuildOfflineGift(scene, parts, *gift);
}

}  // namespace qv::game
