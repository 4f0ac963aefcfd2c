#include "ads/ReklamInterstitialVideo2.h"

#include <algorithm>

#include "ads/GoogleVideoReklam.h"
#include "ads/ReklamGiftReward.h"
#include "ads/ReklamRewardedVideo.h"
#include "ads/RewardedVideoAir.h"
#include "platform/AdService.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/FieldValues.h"
#include "platform/PrefStore.h"
#include "shop/ShopController.h"
#include "state/Constants.h"

namespace qv {

void ReklamInterstitialVideo2::requestFullScreenAd() {
    AdService* service = engine().services().ads;
    if (!service) return Log("ReklamInterstitialVideo2: no advertising service");
    service->CreateInterstitial(_fullScreenAdId);
    ++_fullscreenAd;
    waiting_ = true;
    service->LoadInterstitial();
}

double ReklamInterstitialVideo2::LastVideo() const {
    if (!loader) return lastVideo_;
    if (loader->VideoOnScreen()) return engine().time();
    return std::max(lastVideo_, loader->lastVideoShownAt);
}

bool ReklamInterstitialVideo2::BreakDue() const {
    // "Tutorial" is 1 once the guide has finished or been skipped.
    if (prefs().GetInt("Tutorial") != 1) return false;
    const double now = engine().time();
    return now - lastShown_ >= breakInterval && now - LastVideo() >= afterVideo;
}

void ReklamInterstitialVideo2::requestAtBreak() {
    if (BreakDue()) requestFullScreenAd();
}

void ReklamInterstitialVideo2::Update(float /*dt*/) {
    // A video seen on screen counts until its last frame, not from when it was asked for.
    if (loader && loader->VideoOnScreen()) lastVideo_ = engine().time();
    if (!waiting_) return;
    AdService* service = engine().services().ads;
    // A load that fails is never shown; nothing is reported.
    if (!service || !service->IsInterstitialLoaded()) return;
    // Not over a rewarded video: it waits for the video to close.
    if (loader && loader->VideoOnScreen()) return;
    waiting_ = false;
    if (!service->ShowInterstitial()) return;
    lastShown_ = engine().time();
    ++breaksShown;
}

void ReklamInterstitialVideo2::Register(ComponentRegistry& r) {
    r.AddField("_fullscreenAd", &ReklamInterstitialVideo2::_fullscreenAd);
    r.AddField("_fullScreenAdId", &ReklamInterstitialVideo2::_fullScreenAdId);
    r.AddField("loader", &ReklamInterstitialVideo2::loader);
    r.AddField("breakInterval", &ReklamInterstitialVideo2::breakInterval);
    r.AddField("afterVideo", &ReklamInterstitialVideo2::afterVideo);
    r.AddField("breaksShown", &ReklamInterstitialVideo2::breaksShown);
    r.AddMethod<ReklamInterstitialVideo2>("requestFullScreenAd",
                                          &ReklamInterstitialVideo2::requestFullScreenAd);
    r.AddMethod<ReklamInterstitialVideo2>("requestAtBreak",
                                          &ReklamInterstitialVideo2::requestAtBreak);
}

}  // namespace qv
