#include <gtest/gtest.h>

#include "AdvertsFixture.h"
#include "ads/RewardedVideoAir.h"
#include "platform/GameObject.h"

namespace qv {
namespace {

using namespace adstest;

TEST(AdsOffers, TheAirGiftStaysAwayLongerAfterItsFirstClosedMenu) {
    Adverts a;
    auto& air = a.game.Get<RewardedVideoAir>();
    for (float away : {100.0f, 150.0f}) {
        SCOPED_TRACE(away);
        air.airGiftObjectExit = true;
        a.game.Run(away - 0.5f);
        EXPECT_FALSE(air.airGiftObject->activeSelf());
        a.game.Run(1.0f);
        EXPECT_TRUE(air.airGiftObject->activeSelf());
    }
}

}  // namespace
}  // namespace qv
