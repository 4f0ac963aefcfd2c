#include "ads/ReklamInterstitialVideo2.h"

#include "platform/AdService.h"
#include "platform/Engine.h"

namespace qv {

void ReklamInterstitialVideo2::requestFullScreenAd() {
    AdService* service = engine().services().ads;
    if (!service) return Log("ReklamInterstitialVideo2: no advertising service");
    service->CreateInterstitial(_fullScreenAdId);
    ++_fullscreenAd;
    waiting_ = true;
    service->LoadInterstitial();
}

void ReklamInterstitialVideo2::Update(float /*dt*/) {
    if (!waiting_) return;
    AdService* service = engine().services().ads;
    // A load that fails is never shown; nothing is reported.
    if (!service || !service->IsInterstitialLoaded()) return;
    waiting_ = false;
    service->ShowInterstitial();
}

}  // namespace qv
