#include "scenes/game/AdsBuilder.h"

#include "ads/AdsManager.h"
#include "ads/GoogleVideoReklam.h"
#include "ads/ReklamGiftReward.h"
#include "ads/ReklamInterstitialVideo2.h"
#include "ads/ReklamRewardedVideo.h"
#include "ads/RewardedVideoAir.h"
#include "board/Inventory.h"
#include "income/LevelSystem.h"
#include "income/MoneyGiftMenu.h"
#include "platform/Button.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Scene.h"
#include "scenes/game/Drifter.h"
#include "scenes/game/GameParts.h"
#include "scenes/game/SceneKit.h"
#include "state/Constants.h"

namespace qv::game {

namespace {

constexpr Color kOffer{150, 92, 230, 255};
constexpr Color kBoost{255, 190, 56, 255};
constexpr Color kNoticeFace{10, 14, 28, 235};

// A pop-up announcing a reward, hidden until the dispatcher shows it.
GameObject* PopUp(Scene& scene, const char* name, const char* text) {
    GameObject* o = Box(scene, name, {140, 330, 800, 180});
    Panel(*o, kBoost, false, kRoundLarge);
    Label(*Fill(*o, "Label", 0.0f), text, 72, TextAlign::Centre, kLabelDark);
    o->SetActive(false);
    return o;
}

// A running reward's badge over the track: a caption and the seconds left.
GameObject* Badge(Scene& scene, const char* name, Rect r, const char* caption, Text*& seconds) {
    GameObject* o = Box(scene, name, r);
    Panel(*o, kBoost, false, kPill);
    Label(*Box(scene, "Caption", {24, 0, r.w * 0.55f, r.h}, o), caption, 38, TextAlign::Left,
          kLabelDark);
    seconds = Label(*Box(scene, "Seconds", {r.w * 0.55f, 0, r.w * 0.45f - 24.0f, r.h}, o), "", 44,
                    TextAlign::Right, kLabelDark);
    o->SetActive(false);
    return o;
}

}  // namespace

void BuildAdverts(Scene& scene, GameParts& parts) {
    Inventory& board = *parts.inventory;
    GameObject* adverts = scene.CreateObject("Adverts");
    auto* loader = adverts->AddComponent<GoogleVideoReklam>();
    auto* speed = adverts->AddComponent<ReklamRewardedVideo>();
    auto* air = adverts->AddComponent<RewardedVideoAir>();
    auto* gift = adverts->AddComponent<ReklamGiftReward>();
    auto* fullScreen = adverts->AddComponent<ReklamInterstitialVideo2>();
    fullScreen->loader = loader;
    // The dispatcher sits on the camera with the other game-wide components.
    auto* dispatcher = parts.constants->gameObject().AddComponent<AdsManager>();
    dispatcher->s = parts.constants;
    dispatcher->env = &board;
    dispatcher->shopController = parts.shopController;
    speed->s = parts.constants;
    speed->shopController = parts.shopController;
    gift->s = parts.constants;
    gift->ms = parts.money;

    // Double speed: the offer in the lane row between the count and the income; while it runs,
    // a badge over the track counts down.
    GameObject* offer = Box(scene, "DoubleSpeed", {kLaneRow.x + 368, kLaneRow.y + 6, 196, 88});
    Panel(*offer, kOffer, true, kPill);
    Tappable(*offer)->AddListener(*loader, "requestRewardedAd", Arg{std::int64_t{0}});
    Label(*Fill(*offer, "Label", 0.0f), "\xE2\x96\xB6 x2", 44);
    speed->x2SpeedObject =
        Badge(scene, "DoubleSpeedBadge", {kTrackArea.x + 14, kTrackArea.y + 14, 300, 76},
              "x2 speed", speed->x2SpeedText);

    // Double earnings: the air gift floats across the track now and then; a touch opens its
    // menu. While they run, their badge counts down.
    GameObject* airGift = scene.CreateObject("AirGift");
    airGift->rect.anchor = {0.0f, 0.0f};
    airGift->rect.pivot = {0.5f, 0.5f};
    airGift->rect.size = {140.0f, 140.0f};
    Panel(*airGift, kBoost, true, kPill);
    Tappable(*airGift)->AddListener(board, "AirGiftMenuOpen");
    auto* glyph = Fill(*airGift, "Picture", 12.0f)->AddComponent<Image>("55");
    glyph->raycastTarget = false;
    auto* drift = airGift->AddComponent<Drifter>();
    drift->board = &board;
    drift->from = {kTrackArea.x - 80.0f, kTrackArea.y + 210.0f};
    drift->to = {kTrackArea.x + kTrackArea.w + 80.0f, kTrackArea.y + 230.0f};
    air->airGiftObject = airGift;
    air->x2EarnObject = Badge(scene, "DoubleEarningsBadge",
                              {kTrackArea.x + kTrackArea.w - 314, kTrackArea.y + 14, 300, 76},
                              "x2 coins", air->x2EarnText);

    dispatcher->x2SpeedIcon = PopUp(scene, "DoubleSpeedPopUp", "Double speed!");
    dispatcher->x2CoinIcon = PopUp(scene, "DoubleEarningsPopUp", "Double earnings!");

    parts.rewardedVideoAir = air;
    parts.loader = loader;
    parts.giftReward = gift;
    parts.fullScreen = fullScreen;
}

void BuildNoVideoNotice(Scene& scene, GameParts& parts) {
    // Said when an offer is tapped with no video to show. It sits above the double-speed
    // control and the reward panels' cards, over the track, and lets touches through.
    GameObject* notice = Box(scene, "NoVideoNotice", {140, 300, 800, 110});
    Panel(*notice, kNoticeFace, false, kPill);
    Label(*Fill(*notice, "Label", 0.0f), "No video right now", 48);
    notice->SetActive(false);
    if (parts.loader) parts.loader->noVideoNotice = notice;
}

namespace {
void OnTap(GameObject* panel, const char* control, Component& target, const char* operation,
           Arg arg = {}) {
    GameObject* o = panel ? panel->FindPath(control) : nullptr;
    if (auto* button = o ? o->GetComponent<Button>() : nullptr)
        button->AddListener(target, operation, std::move(arg));
}
}  // namespace

void WireRewardPanels(Scene& /*scene*/, GameParts& parts) {
    GoogleVideoReklam& loader = *parts.loader;

    // The offline gift: watched, its own offer pays it; closed, it is left unpaid.
    if (parts.giftReward) {
        parts.giftReward->Gift = parts.offlineGiftPanel;
        OnTap(parts.offlineGiftPanel, "Card/Close", *parts.giftReward, "Exit");
    }
    OnTap(parts.offlineGiftPanel, "Card/Watch", loader, "requestRewardedAd", Arg{std::int64_t{4}});
    // The air gift menu: its advert is double earnings.
    OnTap(parts.airGiftMenu, "Card/Watch", loader, "requestRewardedAd", Arg{std::int64_t{1}});
    if (parts.moneyGiftMenu) parts.moneyGiftMenu->rwa = parts.rewardedVideoAir;
    // Closing the level-up screen is a break in play: a full-screen advert may come then.
    if (parts.fullScreen && parts.levels) {
        OnTap(parts.levels->levelUp, "Card/Continue", *parts.fullScreen, "requestAtBreak");
        OnTap(parts.levels->levelUp, "Card/Award", *parts.fullScreen, "requestAtBreak");
    }
}

}  // namespace qv::game
