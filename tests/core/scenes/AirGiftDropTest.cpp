/*
 * Drags the first board item onto a gift pinned over the track, checks that the drop counts as a
 * run, then taps the same point to check that the gift still opens its menu.
 */
#include <gtest/gtest.h>

#include "board/Inventory.h"
#include "income/Run.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "scenes/game/Drifter.h"
#include "support/GameHarness.h"

namespace qv {
namespace {

using testing::GameHarness;

// The air gift floats over the track; an item carried there must still reach the lane.
TEST(AirGift, ADropOnTheTrackUnderTheFloatingGiftStillSendsARunner) {
    GameHarness game;
    game.save = [](PrefStore& p) {
        p.SetInt("FirstStart", 1);
        p.SetInt("activeSlot", 5);
        p.SetInt("SlotNumber", 3);
        p.SetInt("1", 1);
    };
    game.Start();
    game.Run(0.1f);
    const Vec2 track = game.scene().Find("Track/RunLane")->WorldRect().Centre();
    auto* drift = game.scene().Find("AirGift")->GetComponent<game::Drifter>();
    // Equal end points and zero bob hold the gift at the track's centre, so drop and tap both meet
    // it there.
    drift->from = drift->to = track;
    drift->bob = 0.0f;
    game.Run(0.1f);
    // Without this overlap the drop would pass even if the gift blocked it.
    ASSERT_TRUE(game.scene().Find("AirGift")->WorldRect().Contains(track));

    Engine& e = game.host.engine();
    const Vec2 slot = game.Get<Inventory>().gameObject().GetChild(0)->WorldRect().Centre();
    e.PointerPress(slot);
    game.Run(0.05f);
    for (int k = 1; k <= 5; ++k) {
        // The float divisor gives steps of 0.2, 0.4 and so on to 1.0, ending on the track; integer
        // division would stay at the slot until k is 5.
        e.PointerMove(slot + (track - slot) * (k / 5.0f));
        game.Run(0.05f);
    }
    e.PointerRelease();
    game.Run(0.1f);
    EXPECT_EQ(game.Get<qv::Run>().slotRunNumber, 1);
    EXPECT_EQ(game.prefs().GetInt("Locker0"), 1);
    // With nothing carried, the gift takes a tap again.
    EXPECT_FALSE(game.scene().Find("AirGiftMenu")->activeSelf());
    e.PointerPress(track);
    game.Run(0.05f);
    e.PointerRelease();
    game.Run(0.1f);
    EXPECT_TRUE(game.scene().Find("AirGiftMenu")->activeSelf());
}

}  // namespace
}  // namespace qv
