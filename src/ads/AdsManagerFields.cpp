/*
 * Publishes the fields and methods of AdsManager and GoogleVideoReklam to the registry under fixed
 * names. Strings and numbers are given as member pointers, while pointers to components and
 * objects go through small lambdas that wrap them as values. Each class's own Register uses the
 * same names, so a changed name has to be changed in both places.
 */
#include "ads/AdsFields.h"
#include "ads/AdsManager.h"
#include "ads/GoogleVideoReklam.h"
#include "board/Inventory.h"
#include "platform/ComponentRegistry.h"
#include "platform/FieldValues.h"
#include "shop/ShopController.h"
#include "state/Constants.h"

namespace qv {

void RegisterAdsManager(ComponentRegistry& r) {
    using A = AdsManager;
    // The lambda captures nothing and reads the member from the instance it is handed, so it shows
    // the pointer held at that moment.
    r.AddField<A>("s", [](const A& a) { return ComponentValue(a.s); });
    r.AddField<A>("env", [](const A& a) { return ComponentValue(a.env); });
    r.AddField<A>("x2SpeedIcon", [](const A& a) { return ObjectValue(a.x2SpeedIcon); });
    r.AddField<A>("x2CoinIcon", [](const A& a) { return ObjectValue(a.x2CoinIcon); });
    r.AddField<A>("shopController", [](const A& a) { return ComponentValue(a.shopController); });
    r.AddField("androidID", &A::androidID);
    r.AddField("iosID", &A::iosID);
    r.AddMethod<A>("GoogleReklamKontrolu", &A::GoogleReklamKontrolu);
    r.AddMethod<A>("TutorialX2", &A::TutorialX2);
}

void RegisterGoogleVideoReklam(ComponentRegistry& r) {
    using G = GoogleVideoReklam;
    r.AddField("appId", &G::appId);
    r.AddField("rewardedAdUnitId", &G::rewardedAdUnitId);
    r.AddField<G>("noVideoNotice", [](const G& g) { return ObjectValue(g.noVideoNotice); });
    r.AddField("noticeSeconds", &G::noticeSeconds);
    r.AddMethod<G>("requestRewardedAd", &G::requestRewardedAd);
    r.AddMethod<G>("YeniReklamAl", &G::YeniReklamAl);
    r.AddMethod<G>("OyuncuyuOdullendir", &G::OyuncuyuOdullendir);
}

}  // namespace qv
