/*
 * Pays the saved offline gift once its advert has been watched. Update acts only on code 4, which
 * AdsManager passes over, and clears both keys before paying, so the next frame does not pay
 * again. The money is read and written through ms when the scene has set it, otherwise through the
 * "Money" text.
 */
#include "ads/ReklamGiftReward.h"

#include <limits>

#include "ads/GoogleVideoReklam.h"
#include "ads/ReklamInterstitialVideo2.h"
#include "ads/ReklamRewardedVideo.h"
#include "ads/RewardedVideoAir.h"
#include "income/MoneySystem.h"
#include "platform/ComponentRegistry.h"
#include "platform/FieldValues.h"
#include "platform/GameObject.h"
#include "platform/NumberText.h"
#include "platform/PrefStore.h"
#include "shop/ShopController.h"
#include "state/Constants.h"

namespace qv {

void ReklamGiftReward::Update(float /*dt*/) {
    PrefStore& p = prefs();
    if (p.GetInt("OdulVer") != 1 || p.GetInt("GelenReklamIstegi") != 4) return;
    p.SetInt("OdulVer", 0);
    p.SetInt("GelenReklamIstegi", -1);
    GoogleReklamKontrolu2();
}

void ReklamGiftReward::GoogleReklamKontrolu2() {
    PrefStore& p = prefs();
    std::int64_t gift = 0;
    if (!ParseInt64(p.GetString("GiftMoney"), gift) || gift < 0) {
        // A damaged or negative gift would take money from the player: nothing is paid.
        Log("ReklamGiftReward: saved GiftMoney \"" + p.GetString("GiftMoney") + "\" is not a gift");
        // The run goes on with nothing to add: the saved gift is reset to "0" and the panel still
        // closes.
        gift = 0;
    }
    std::int64_t money = 0;
    if (ms) {
        money = ms->ReadMoney();
    } else if (!ParseInt64(p.GetString("Money"), money)) {
        Log("ReklamGiftReward: Money is not a number; the gift is not paid");
        // Leaves before "GiftMoney" is reset, so the gift stays saved.
        return Exit();
    }
    std::int64_t sum = 0;
    // The gift is not negative here, so the sum can only overflow upwards: 5 below the maximum
    // plus 10 gives the maximum.
    if (__builtin_add_overflow(money, gift, &sum)) sum = std::numeric_limits<std::int64_t>::max();
    if (ms)
        ms->WriteMoney(sum);
    else
        p.SetString("Money", FormatInt(sum));
    // Paid once: a later advert of the same code finds nothing left to pay.
    p.SetString("GiftMoney", "0");
    Exit();
}

void ReklamGiftReward::Exit() {
    if (Gift) Gift->SetActive(false);
}

void ReklamGiftReward::Register(ComponentRegistry& r) {
    r.AddField("Gift", &ReklamGiftReward::Gift);
    r.AddField("s", &ReklamGiftReward::s);
    r.AddMethod<ReklamGiftReward>("GoogleReklamKontrolu2",
                                  &ReklamGiftReward::GoogleReklamKontrolu2);
    r.AddMethod<ReklamGiftReward>("Exit", &ReklamGiftReward::Exit);
}

}  // namespace qv
