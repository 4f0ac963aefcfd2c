/*
 * Starts a game from a prepared save and plays one advert offer to a chosen outcome, for the
 * advert tests.
 */
#pragma once

#include <functional>
#include <utility>

#include "ads/GoogleVideoReklam.h"
#include "platform/PrefStore.h"
#include "platform/headless/FakeAdService.h"
#include "support/GameHarness.h"

namespace qv::adstest {

using testing::GameHarness;
using Outcome = FakeAdService::Outcome;

// A returning game past the tutorial, with one snail and the given keys.
inline std::function<void(PrefStore&)> Returning(std::function<void(PrefStore&)> more = {}) {
    return [more](PrefStore& p) {
        p.SetInt("FirstStart", 1);
        p.SetInt("activeSlot", 5);
        p.SetInt("SlotNumber", 3);
        p.SetInt("level", 1);
        p.SetInt("1", 1);
        p.SetString("Money", "1000");
        // Runs last so a test can override the keys above; an empty function is skipped because
        // calling one throws.
        if (more) more(p);
    };
}

struct Adverts {
    GameHarness game;
    explicit Adverts(std::function<void(PrefStore&)> save = Returning()) {
        game.save = std::move(save);
        game.Start();
        game.Run(0.1f);
    }
    GoogleVideoReklam& loader() { return game.Get<GoogleVideoReklam>(); }
    PrefStore& p() { return game.prefs(); }
    void Watch(int offer, Outcome how = Outcome::Reward) {
        // Set before the request, which may show the video at once; the short run then lets its
        // events take effect.
        game.backend.ads.SetNextShowOutcome(how);
        loader().requestRewardedAd(offer);
        game.Run(0.05f);
    }
};

}  // namespace qv::adstest
