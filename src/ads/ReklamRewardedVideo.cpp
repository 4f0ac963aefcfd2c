/*
 * Runs two independent countdowns on the frame step, each switched by a stored number: double
 * speed while "x2Speed" is 1, the wait for the shop's free-item icon while "ButtonAds" is 0. A
 * countdown that ends flips its own switch, so it stands still until the stored number changes
 * again. OnStart has to come before the first Update, which would otherwise save a full countdown
 * over the remainder from an earlier launch.
 */
#include "ads/ReklamRewardedVideo.h"

#include "ads/Countdown.h"
#include "ads/GoogleVideoReklam.h"
#include "ads/ReklamGiftReward.h"
#include "ads/ReklamInterstitialVideo2.h"
#include "ads/RewardedVideoAir.h"
#include "platform/ComponentRegistry.h"
#include "platform/FieldValues.h"
#include "platform/GameObject.h"
#include "platform/NumberText.h"
#include "platform/PrefStore.h"
#include "platform/Text.h"
#include "shop/ShopController.h"
#include "state/Constants.h"

namespace qv {

void ReklamRewardedVideo::ShowFreeItem(bool show) {
    if (shopController && shopController->freeItemIcon)
        shopController->freeItemIcon->SetActive(show);
}

void ReklamRewardedVideo::OnStart() {
    PrefStore& p = prefs();
    timer = SavedCountdown(*this, "x2SpeedTimer", kSpeedSeconds, timer);
    if (p.GetInt("ButtonAds") == 1 && p.GetInt("ItemLevel") > 3) ShowFreeItem(true);
}

void ReklamRewardedVideo::Update(float dt) {
    PrefStore& p = prefs();
    if (p.GetInt("x2Speed") == 1) {
        if (x2SpeedObject) x2SpeedObject->SetActive(true);
        // The badge shows the time before this frame's step.
        if (x2SpeedText) {
            std::string shown = FormatFixed(timer, 0);
            if (x2SpeedText->text != shown) x2SpeedText->text = std::move(shown);
        }
        timer -= dt;
        // Saved each frame under the key OnStart reads, so a restart resumes close to where play
        // stopped.
        p.SetFloat("x2SpeedTimer", timer);
        if (timer <= 0.0f) {
            p.SetInt("x2Speed", 0);
            // The last step can land below zero, as 0.010 - 0.016 = -0.006, so a plain 0 replaces
            // the value just saved.
            p.SetFloat("x2SpeedTimer", 0.0f);
            if (x2SpeedObject) x2SpeedObject->SetActive(false);
            // Refilled here because Update does not refill it when "x2Speed" next becomes 1.
            timer = kSpeedSeconds;
        }
    }
    if (p.GetInt("ButtonAds") == 0) {
        // Unlike timer, this wait is not written to the store.
        buttonTimer -= dt;
        if (buttonTimer <= 0.0f) {
            p.SetInt("ButtonAds", 1);
            buttonTimer = kOfferSeconds;
            if (adsObjectID < p.GetInt("ItemLevel")) ShowFreeItem(true);
        }
    }
}

void ReklamRewardedVideo::Register(ComponentRegistry& r) {
    r.AddField("timer", &ReklamRewardedVideo::timer);
    r.AddField("buttonTimer", &ReklamRewardedVideo::buttonTimer);
    r.AddField("x2SpeedObject", &ReklamRewardedVideo::x2SpeedObject);
    r.AddField("x2SpeedText", &ReklamRewardedVideo::x2SpeedText);
    r.AddField("shopController", &ReklamRewardedVideo::shopController);
    r.AddField("s", &ReklamRewardedVideo::s);
    r.AddField("adsObjectID", &ReklamRewardedVideo::adsObjectID);
}

}  // namespace qv
