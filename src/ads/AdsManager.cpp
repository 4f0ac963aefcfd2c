/*
 * Polls two saved keys in each frame and turns a finished advert into one reward. Update takes the
 * "OdulVer" flag down before granting, and GoogleReklamKontrolu picks the reward by the code in
 * "GelenReklamIstegi", then sets it to -1, which matches no case. For code 4 both keys stay
 * untouched, because ReklamGiftReward polls the same pair.
 */
#include "ads/AdsManager.h"

#include "ads/GoogleVideoReklam.h"
#include "board/Inventory.h"
#include "platform/ComponentRegistry.h"
#include "platform/FieldValues.h"
#include "platform/GameObject.h"
#include "platform/PrefStore.h"
#include "shop/ShopController.h"
#include "state/BoardCount.h"
#include "state/Constants.h"
#include "state/TableReader.h"

namespace qv {

std::vector<std::string> AdsManager::textArray;

void AdsManager::OnCreate() {
    TableReader config(*this, "textFiles/config", textArray);
    config.Text(1, androidID);
    config.Text(3, iosID);
}

void AdsManager::Update(float /*dt*/) {
    PrefStore& p = prefs();
    if (p.GetInt("OdulVer") != 1 || p.GetInt("GelenReklamIstegi") == 4) return;
    p.SetInt("OdulVer", 0);
    GoogleReklamKontrolu();
}

void AdsManager::GoogleReklamKontrolu() {
    PrefStore& p = prefs();
    // Counted before the switch, so a call with a code that has no case, such as -1, is counted
    // too.
    p.SetInt("TotalAdsNumber", SaturatingAdd(p.GetInt("TotalAdsNumber"), 1));
    switch (p.GetInt("GelenReklamIstegi")) {
        case 0:
            p.SetInt("x2Speed", 1);
            StartCoroutine(x2Icon());
            break;
        case 1:
            p.SetInt("airGift", 2);
            StartCoroutine(x2Coin());
            break;
        case 2:
            p.SetInt("ButtonAds", 0);
            // slotFull goes up only when AddItem reports success; the advert keys around it are
            // reset either way.
            if (env && s && env->AddItem(s->videoGiftNumber, 1))
                env->slotFull = SaturatingAdd(env->slotFull, 1);
            p.SetInt("AdsLoading", 0);
            if (shopController && shopController->freeItemIcon)
                shopController->freeItemIcon->SetActive(false);
            if (env) env->StoreClose();
            break;
        case 3:
            p.SetInt("AdsLoading", 0);
            break;
        default:
            break;
    }
    p.SetInt("GelenReklamIstegi", -1);
}

void AdsManager::TutorialX2() {
    prefs().SetInt("x2Speed", 1);
    StartCoroutine(x2Icon());
}

Task AdsManager::x2Icon() {
    // With no co_await of its own this is a plain function that passes on PopUp's task.
    return PopUp(x2SpeedIcon);
}

Task AdsManager::x2Coin() {
    return PopUp(x2CoinIcon);
}

Task AdsManager::PopUp(GameObject* icon) {
    // An icon the scene left unset is skipped, though the task still waits its 2.5 seconds.
    if (icon) icon->SetActive(true);
    co_await Seconds(kPopUpSeconds);
    if (icon) icon->SetActive(false);
}

void AdsManager::Register(ComponentRegistry& r) {
    r.AddField("s", &AdsManager::s);
    r.AddField("env", &AdsManager::env);
    r.AddField("x2SpeedIcon", &AdsManager::x2SpeedIcon);
    r.AddField("x2CoinIcon", &AdsManager::x2CoinIcon);
    r.AddField("shopController", &AdsManager::shopController);
    r.AddField("androidID", &AdsManager::androidID);
    r.AddField("iosID", &AdsManager::iosID);
    r.AddMethod<AdsManager>("GoogleReklamKontrolu", &AdsManager::GoogleReklamKontrolu);
    r.AddMethod<AdsManager>("TutorialX2", &AdsManager::TutorialX2);
}

}  // namespace qv
