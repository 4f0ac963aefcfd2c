/*
 * Gives the registry the names of the fields and methods of four advert components, each with a
 * way to reach it. Numbers, flags and strings go in as member pointers, which carry their class.
 * Pointers to objects, texts and components go in as lambdas that turn the pointer into a value,
 * with the class named in the template argument. Those lambdas take a const component, so they can
 * read the pointer but not replace it.
 */
#include "ads/AdsFields.h"
#include "ads/GoogleVideoReklam.h"
#include "ads/ReklamGiftReward.h"
#include "ads/ReklamInterstitialVideo2.h"
#include "ads/ReklamRewardedVideo.h"
#include "ads/RewardedVideoAir.h"
#include "platform/ComponentRegistry.h"
#include "platform/FieldValues.h"
#include "shop/ShopController.h"
#include "state/Constants.h"

namespace qv {

void RegisterRewardOffers(ComponentRegistry& r) {
    using V = ReklamRewardedVideo;
    // ReklamRewardedVideo::Register uses the same names, so a renamed field has to change in both
    // places.
    r.AddField("timer", &V::timer);
    r.AddField("buttonTimer", &V::buttonTimer);
    r.AddField<V>("x2SpeedObject", [](const V& v) { return ObjectValue(v.x2SpeedObject); });
    r.AddField<V>("x2SpeedText", [](const V& v) { return TextValue(v.x2SpeedText); });
    r.AddField<V>("shopController", [](const V& v) { return ComponentValue(v.shopController); });
    r.AddField<V>("s", [](const V& v) { return ComponentValue(v.s); });
    r.AddField("adsObjectID", &V::adsObjectID);

    using W = RewardedVideoAir;
    // The name repeats one used above; the class inside the member pointer tells the two apart.
    r.AddField("timer", &W::timer);
    r.AddField("iconTimer", &W::iconTimer);
    r.AddField("iconTimerExit", &W::iconTimerExit);
    r.AddField<W>("airGiftObject", [](const W& w) { return ObjectValue(w.airGiftObject); });
    r.AddField<W>("x2EarnObject", [](const W& w) { return ObjectValue(w.x2EarnObject); });
    r.AddField("timerBool", &W::timerBool);
    r.AddField("airGiftObjectExit", &W::airGiftObjectExit);
    r.AddField<W>("x2EarnText", [](const W& w) { return TextValue(w.x2EarnText); });

    using G = ReklamGiftReward;
    r.AddField<G>("Gift", [](const G& g) { return ObjectValue(g.Gift); });
    r.AddField<G>("s", [](const G& g) { return ComponentValue(g.s); });
    r.AddMethod<G>("GoogleReklamKontrolu2", &G::GoogleReklamKontrolu2);
    r.AddMethod<G>("Exit", &G::Exit);

    using I = ReklamInterstitialVideo2;
    // The private waiting_, lastShown_ and lastVideo_ get no name here, so this list does not show
    // whether an advert is waiting to be shown.
    r.AddField("_fullscreenAd", &I::_fullscreenAd);
    r.AddField("_fullScreenAdId", &I::_fullScreenAdId);
    r.AddField<I>("loader", [](const I& i) { return ComponentValue(i.loader); });
    r.AddField("breakInterval", &I::breakInterval);
    r.AddField("afterVideo", &I::afterVideo);
    r.AddField("breaksShown", &I::breaksShown);
    r.AddMethod<I>("requestFullScreenAd", &I::requestFullScreenAd);
    r.AddMethod<I>("requestAtBreak", &I::requestAtBreak);
}

}  // namespace qv
