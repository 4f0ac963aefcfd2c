/*
 * Runs three timers around one icon: double earnings while the stored "airGift" is 2, the icon's
 * wait after they began, and its absence after the menu was closed. The earnings part raises
 * timerBool, which starts the icon's wait in the same frame, so the two overlap. The parts share
 * airGiftObject and run in a fixed order, so the last one to call SetActive in a frame decides
 * whether the icon shows.
 */
#include "ads/RewardedVideoAir.h"

#include "ads/Countdown.h"
#include "ads/GoogleVideoReklam.h"
#include "ads/ReklamGiftReward.h"
#include "ads/ReklamInterstitialVideo2.h"
#include "ads/ReklamRewardedVideo.h"
#include "platform/ComponentRegistry.h"
#include "platform/FieldValues.h"
#include "platform/GameObject.h"
#include "platform/NumberText.h"
#include "platform/PrefStore.h"
#include "platform/Text.h"
#include "shop/ShopController.h"
#include "state/Constants.h"

namespace qv {

void RewardedVideoAir::OnStart() {
    const float saved = SavedCountdown(*this, "airGiftTimer", kEarningsSeconds, 0.0f);
    // Both countdowns are taken up together, and only when earnings were unfinished; otherwise the
    // fields keep the values they had.
    if (saved > 0.0f) {
        timer = saved;
        iconTimer = SavedCountdown(*this, "airIconTimer", kIconSeconds, kIconSeconds);
        timerBool = true;
    }
}

void RewardedVideoAir::Update(float dt) {
    PrefStore& p = prefs();
    if (p.GetInt("airGift") == 2) {
        timerBool = true;
        if (x2EarnObject) x2EarnObject->SetActive(true);
        if (x2EarnText) {
            std::string shown = FormatFixed(timer, 0);
            if (x2EarnText->text != shown) x2EarnText->text = std::move(shown);
        }
        timer -= dt;
        p.SetFloat("airGiftTimer", timer);
        if (airGiftObject) airGiftObject->SetActive(false);
        if (timer <= 0.0f) {
            p.SetInt("airGift", 1);
            // Replaces the value saved a few lines above, which can be slightly negative after the
            // last step.
            p.SetFloat("airGiftTimer", 0.0f);
            if (x2EarnObject) x2EarnObject->SetActive(false);
            timer = kEarningsSeconds;
        }
    }
    if (timerBool) {
        // Counts alongside the earnings: they use up 60 of its 150 seconds, so the icon returns 90
        // seconds after they end.
        iconTimer -= dt;
        p.SetFloat("airIconTimer", iconTimer);
        if (iconTimer <= 0.0f) {
            if (airGiftObject) airGiftObject->SetActive(true);
            timerBool = false;
            iconTimer = kIconSeconds;
            p.SetInt("AdsWatching", 0);
        }
    }
    // Comes last, so an icon just shown by the wait above is hidden again while this absence
    // lasts.
    if (airGiftObjectExit) {
        iconTimerExit -= dt;
        if (airGiftObject) airGiftObject->SetActive(false);
        if (iconTimerExit <= 0.0f) {
            if (airGiftObject) airGiftObject->SetActive(true);
            // With the default values the first absence lasts 100 seconds and later ones 150.
            iconTimerExit = kIconSeconds;
            airGiftObjectExit = false;
        }
    }
}

void RewardedVideoAir::Register(ComponentRegistry& r) {
    r.AddField("timer", &RewardedVideoAir::timer);
    r.AddField("iconTimer", &RewardedVideoAir::iconTimer);
    r.AddField("iconTimerExit", &RewardedVideoAir::iconTimerExit);
    r.AddField("airGiftObject", &RewardedVideoAir::airGiftObject);
    r.AddField("x2EarnObject", &RewardedVideoAir::x2EarnObject);
    r.AddField("timerBool", &RewardedVideoAir::timerBool);
    r.AddField("airGiftObjectExit", &RewardedVideoAir::airGiftObjectExit);
    r.AddField("x2EarnText", &RewardedVideoAir::x2EarnText);
}

}  // namespace qv
