#pragma once

#include <functional>
#include <utility>

#include "platform/PrefStore.h"
#include "support/GameHarness.h"

namespace qv::testing {

// A returning player's game, started: past the tutorial, six slots, a lane of three places,
// 1000 money and one snail on the board, no upgrade waiting. `more` adds to the saved game.
struct SavedBoardGame : GameHarness {
    static void SavedBoard(PrefStore& p) {
        p.SetInt("FirstStart", 1);
        p.SetInt("activeSlot", 5);
        p.SetInt("SlotNumber", 3);
        p.SetInt("airGift", 1);
        p.SetString("Money", "1000");
        p.SetInt("1", 1);
        p.SetString("UpgradeCompleted", " ");
    }

    explicit SavedBoardGame(std::function<void(PrefStore&)> more = {}) {
        save = [more = std::move(more)](PrefStore& p) {
            SavedBoard(p);
            if (more) more(p);
        };
        Start();
    }
};

}  // namespace qv::testing
