#include <gtest/gtest.h>

#include <algorithm>

#include "AdvertsFixture.h"
#include "ads/ReklamInterstitialVideo2.h"

namespace qv {
namespace {

using namespace adstest;

TEST(AdsOffers, FullScreenAdvertsShowOnceLoaded) {
    Adverts a;
    auto& full = a.game.Get<ReklamInterstitialVideo2>();
    full.requestFullScreenAd();
    full.requestFullScreenAd();
    a.game.Run(0.05f);
    EXPECT_EQ(full._fullscreenAd, 2);
    const auto calls = a.game.backend.ads.Calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "ShowInterstitial"), 1);
    EXPECT_EQ(a.p().GetInt("TotalAdsNumber"), 0);
}

// Breaks in play ask for a full-screen advert only past the tutorial, three minutes after the
// last one and a minute after the last rewarded video.
TEST(AdsOffers, FullScreenAdvertsAtBreaksArePaced) {
    auto shows = [](Adverts& a) {
        const auto calls = a.game.backend.ads.Calls();
        return std::count(calls.begin(), calls.end(), "ShowInterstitial");
    };
    {
        Adverts a;
        a.p().SetInt("Tutorial", 0);  // the guide is still running
        a.game.Get<ReklamInterstitialVideo2>().requestAtBreak();
        a.game.Run(0.05f);
        EXPECT_EQ(shows(a), 0);
    }
    Adverts a;
    auto& full = a.game.Get<ReklamInterstitialVideo2>();
    full.requestAtBreak();
    a.game.Run(0.05f);
    EXPECT_EQ(shows(a), 1);
    EXPECT_EQ(full.breaksShown, 1);
    a.game.Run(170.0f);
    full.requestAtBreak();  // under three minutes after the last
    a.game.Run(0.05f);
    EXPECT_EQ(shows(a), 1);
    a.game.Run(15.0f);
    a.Watch(0);  // a rewarded video, then a break 30 s later
    a.game.Run(30.0f);
    full.requestAtBreak();
    a.game.Run(0.05f);
    EXPECT_EQ(shows(a), 1);
    a.game.Run(31.0f);
    full.requestAtBreak();
    a.game.Run(0.05f);
    EXPECT_EQ(shows(a), 2);
    EXPECT_EQ(a.p().GetInt("TotalAdsNumber"), 1);  // the rewarded video alone
}

}  // namespace
}  // namespace qv
