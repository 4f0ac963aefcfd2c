/*
 * Checks the running lane, where a board item can be sent to earn money while its slot stays
 * locked. Restored items are sent by a simulated drop, then the lane's count, its income, the
 * visible runners and the locks in the save are compared. The item itself goes back to its slot,
 * so board counts do not change, and a refused item ends up there unlocked. Small speed and
 * earning tables make the rates easy to follow by hand.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "board/Inventory.h"
#include "income/Run.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Text.h"
#include "support/GameHarness.h"

namespace qv {
namespace {

using testing::GameHarness;

// Kinds 1 to 5 have a speed, kinds 1 to 4 an earning; kind 1 earns 10 a lap at speed 2, a rate
// of 1 a second, kind 2 earns 20 at speed 4 (4 a second).
void LaneTables(Resources& r) {
    // The second line of each file is kind 1. Both rates fit earning times speed divided by 20: 10
    // * 2 / 20 = 1 and 20 * 4 / 20 = 4.
    r.AddText("textFiles/itemSpeed", "6\n2\n4\n2.5\n1\n1\n");
    r.AddText("textFiles/itemEarning", "5\n10\n20\n50\n8\n");
}

// A six-slot board restored from the given counts, with a lane of `capacity` places.
std::function<void(PrefStore&)> Saved(std::vector<std::pair<int, int>> counts, int capacity) {
    // Captured by copy, because the function is called at Start, after the arguments are gone.
    return [counts, capacity](PrefStore& p) {
        p.SetInt("FirstStart", 1);
        p.SetInt("activeSlot", 5);
        p.SetInt("SlotNumber", capacity);
        p.SetInt("airGift", 1);
        p.SetString("Money", "100");
        // The order of the pairs has no effect on the board: the restore places higher kinds
        // first.
        for (auto [kind, n] : counts) p.SetInt(std::to_string(kind), n);
    };
}

// Shorthand for one game's lane. Board and lane are looked up on each call instead of being
// stored, so the same Lane can still be used after Restart.
struct Lane {
    GameHarness& game;
    Inventory& board() { return game.Get<Inventory>(); }
    qv::Run& run() { return game.Get<qv::Run>(); }
    std::string Count() {
        return game.scene().Find("LaneInfo/RunCountText")->GetComponent<Text>()->text;
    }
    std::string Income() {
        // The label is refreshed by the frame update, so one frame must pass before it is read.
        game.Run(0.02f);
        return game.scene().Find("LaneInfo/IncomeText")->GetComponent<Text>()->text;
    }
    int Locker(int slot) { return game.prefs().GetInt("Locker" + std::to_string(slot)); }
    // What a drop on the lane does with the item of `slot`: lifted, then taken by the lane.
    void Send(int slot) {
        Inventory& b = board();
        const auto i = static_cast<std::size_t>(slot);
        // The item is handed over before its slot is emptied. The slot must be empty by
        // HideRunItem, which puts the item back on the board and has nowhere to place it
        // otherwise.
        b.ShowDragItem(b.items[i]);
        b.items[i] = Item();
        b.HideRunItem();
        game.Run(0.02f);
    }
    int Shown(int kind) {
        int n = 0;
        // A kind's runners lie together in the pool: kind 1 has indexes 0 to 14, kind 2 has 15 to
        // 29.
        for (int i = 0; i < Run::kRunnersPerKind; ++i)
            n += run().ItemRunner[static_cast<std::size_t>((kind - 1) * Run::kRunnersPerKind + i)]
                         ->activeSelf()
                     ? 1
                     : 0;
        return n;
    }
};

TEST(RunLane, PoolHoldsFifteenHiddenRunnersPerKindInOrder) {
    GameHarness game;
    game.Start();
    // Inside a TEST body the plain name Run finds a member function of the gtest base class, so
    // the class needs its qv:: prefix.
    const qv::Run& run = game.Get<qv::Run>();
    ASSERT_EQ(run.ItemRunner.size(), 50u * 15u);
    for (std::size_t i = 0; i < run.ItemRunner.size(); ++i) {
        const GameObject* r = run.ItemRunner[i];
        ASSERT_NE(r, nullptr);
        // Integer division gives the kind: index 14 is still kind 1, index 15 is kind 2.
        EXPECT_EQ(r->tag(), std::to_string(i / 15 + 1)) << i;
        EXPECT_FALSE(r->activeSelf()) << i;
    }
    EXPECT_EQ(run.env, &game.Get<Inventory>());
    EXPECT_EQ(game.Get<Inventory>().run, &run);
    EXPECT_EQ(run.gameObject().tag(), "Start");
    EXPECT_EQ(game.scene().Find("LaneInfo/RunCountText")->GetComponent<Text>()->text, "0/3");
}

// The restored board is 2, 1, 1, 1, so slots 1, 0 and 2 fill the three places and slot 3 is the
// one refused.
TEST(RunLane, AFullLaneLeavesTheItemOnTheBoardUnlocked) {
    GameHarness game(1080, LaneTables);
    game.save = Saved({{2, 1}, {1, 3}}, 3);
    game.Start();
    Lane lane{game};
    ASSERT_EQ(lane.Count(), "0/3");
    lane.Send(1);
    EXPECT_EQ(lane.Count(), "1/3");
    EXPECT_EQ(lane.Locker(1), 1);
    // Holds the kind that the slot has on the lane, and 0 when it has none.
    EXPECT_EQ(lane.board().ButonProductId[1], 1);
    EXPECT_EQ(game.prefs().GetInt("Run"), 1);
    EXPECT_EQ(lane.Shown(1), 1);
    EXPECT_TRUE(lane.run().ItemRunner[0]->activeSelf());  // the first of the kind's fifteen
    lane.Send(0);
    lane.Send(2);
    EXPECT_EQ(lane.Count(), "3/3");
    EXPECT_EQ(lane.Shown(1), 2);
    EXPECT_EQ(lane.Shown(2), 1);
    EXPECT_DOUBLE_EQ(lane.run().total, 1.0 + 4.0 + 1.0);
    EXPECT_EQ(lane.Income(), "6.00/sec");

    lane.Send(3);
    EXPECT_EQ(lane.Count(), "3/3");
    // Compared as well as the count, because a refused item must not add to the income either.
    EXPECT_DOUBLE_EQ(lane.run().total, 6.0);
    EXPECT_EQ(lane.Locker(3), 0);
    EXPECT_EQ(lane.board().items[3].itemId, 1);  // back on the board, free to drag
    EXPECT_EQ(lane.board().ButonProductId[3], 0);
    EXPECT_EQ(lane.board().AirItem, -1);
    EXPECT_FALSE(lane.board().draggedItemBool);
    EXPECT_EQ(lane.board().slotFull, 4);
    EXPECT_EQ(game.prefs().GetInt("1"), 3);
}

// The two bonuses multiply, so both together give four times the base rate. The last case shows
// that only x2Speed 1 and airGift 2 double: the values 2 and 3 leave the rate at 1.
TEST(RunLane, IncomeLabelCountsDoubleSpeedAndDoubleEarnings) {
    GameHarness game(1080, LaneTables);
    game.save = Saved({{1, 1}}, 3);
    game.Start();
    Lane lane{game};
    EXPECT_EQ(lane.Income(), "0.00/sec");
    lane.Send(0);
    struct Case {
        int x2Speed, airGift;
        const char* label;
    };
    for (const Case& c : {Case{0, 1, "1.00/sec"}, Case{1, 1, "2.00/sec"}, Case{0, 2, "2.00/sec"},
                          Case{1, 2, "4.00/sec"}, Case{2, 3, "1.00/sec"}}) {
        game.prefs().SetInt("x2Speed", c.x2Speed);
        game.prefs().SetInt("airGift", c.airGift);
        EXPECT_EQ(lane.Income(), c.label) << c.x2Speed << " " << c.airGift;
    }
}

// A press on a locked slot frees it and takes its runner off the lane, but must not also lift the
// item.
TEST(RunLane, TappingTheLockedLookCallsTheRunnerBack) {
    GameHarness game(1080, LaneTables);
    game.save = Saved({{2, 1}, {1, 1}}, 3);
    game.Start();
    Lane lane{game};
    lane.Send(0);  // the 2 in slot 0
    lane.Send(1);  // the 1 in slot 1
    ASSERT_EQ(lane.Count(), "2/3");
    ASSERT_EQ(lane.Income(), "5.00/sec");
    GameObject* slot0 = lane.board().gameObject().GetChild(0);
    ASSERT_TRUE(slot0->GetChild(4)->activeSelf());
    // Switched on by hand so that the check below proves the recall switches it off.
    lane.board().effects[0]->SetActive(true);

    Engine& engine = game.host.engine();
    const Vec2 lockedLook = slot0->GetChild(4)->WorldRect().Centre();
    engine.PointerPress(lockedLook);
    game.Run(0.05f);
    engine.PointerRelease();
    game.Run(0.05f);
    EXPECT_EQ(lane.Count(), "1/3");
    EXPECT_DOUBLE_EQ(lane.run().total, 1.0);  // exactly the 4 a second it had added
    EXPECT_EQ(lane.Income(), "1.00/sec");
    EXPECT_EQ(lane.Shown(2), 0);
    EXPECT_EQ(lane.Locker(0), 0);
    EXPECT_FALSE(lane.board().effects[0]->activeSelf());
    EXPECT_FALSE(slot0->GetChild(4)->activeSelf());
    EXPECT_TRUE(slot0->GetChild(1)->activeSelf());
    EXPECT_EQ(slot0->GetChild(0)->tag(), "InventorySlotChild");
    // The item stayed in its slot throughout, and the same press did not pick it up.
    EXPECT_EQ(lane.board().items[0].itemId, 2);
    EXPECT_EQ(lane.board().AirItem, -1);

    // The item is an ordinary board item again: the next press lifts it.
    engine.PointerPress(slot0->WorldRect().Centre());
    game.Run(0.05f);
    EXPECT_EQ(lane.board().AirItem, 2);
    engine.PointerRelease();
    game.Run(0.05f);
    // A release where the item was lifted puts it back into slot 0.
    EXPECT_EQ(lane.board().items[0].itemId, 2);
}

// Lane places are not restored, so a lock that survived the restart would leave an item that can
// neither run nor be dragged.
TEST(RunLane, AfterARestartTheLaneIsEmptyAndEveryItemCanBeLifted) {
    GameHarness game(1080, LaneTables);
    game.save = Saved({{2, 1}, {1, 2}}, 4);
    game.Start();
    Lane lane{game};
    lane.Send(0);
    lane.Send(1);
    ASSERT_EQ(lane.Count(), "2/4");
    game.Restart();
    EXPECT_EQ(lane.Count(), "0/4");
    EXPECT_EQ(lane.Income(), "0.00/sec");
    EXPECT_EQ(lane.Shown(1) + lane.Shown(2), 0);
    Engine& engine = game.host.engine();
    // Slots 0 and 1 were locked before the restart; slot 2 is the untouched one to compare with.
    for (int slot = 0; slot < 3; ++slot) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(lane.Locker(slot), 0);
        engine.PointerPress(lane.board().gameObject().GetChild(slot)->WorldRect().Centre());
        game.Run(0.05f);
        EXPECT_TRUE(lane.board().draggedItemBool);
        engine.PointerRelease();
        game.Run(0.05f);
        EXPECT_FALSE(lane.board().draggedItemBool);
    }
}

// An item needs a speed, an earning and a runner. The pool ends with kind 50, so kind 51 would
// start at index 50 * 15 = 750, one past the last runner.
TEST(RunLane, KindsWithoutSpeedEarningOrRunnersStayOrdinaryBoardItems) {
    // Kind 5 has a speed but no earning; kind 6 neither; kind 51 is beyond the pool.
    GameHarness game(1080, LaneTables);
    // Highest kind first gives 51, 6, 5 and 1 in slots 0 to 3.
    game.save = Saved({{51, 1}, {6, 1}, {5, 1}, {1, 1}}, 5);
    game.Start();
    Lane lane{game};
    ASSERT_EQ(lane.board().items[0].itemId, 51);
    for (int slot : {0, 1, 2}) {
        SCOPED_TRACE(slot);
        lane.Send(slot);
        EXPECT_EQ(lane.Locker(slot), 0);
        EXPECT_EQ(lane.board().ButonProductId[static_cast<std::size_t>(slot)], 0);
        EXPECT_EQ(lane.Count(), "0/5");
        EXPECT_DOUBLE_EQ(lane.run().total, 0.0);
        EXPECT_FALSE(lane.board().items[static_cast<std::size_t>(slot)].empty());
    }
    for (const GameObject* r : lane.run().ItemRunner) EXPECT_FALSE(r->activeSelf());
    game.Run(1.0f);
    EXPECT_EQ(game.prefs().GetString("Money"), "100");  // no runner, nothing paid
    // The lane still takes a kind it knows.
    lane.Send(3);
    EXPECT_EQ(lane.Count(), "1/5");
    EXPECT_EQ(lane.Locker(3), 1);
}

// A lock belongs to the slot where the returning item lands, so without such a slot there is
// nothing to lock and the lane must not take the item.
TEST(RunLane, AnItemThatFindsNoSlotLocksNothing) {
    GameHarness game(1080, LaneTables);
    game.save = Saved({{1, 6}}, 3);
    game.Start();
    Lane lane{game};
    // Something filled the carried item's slot meanwhile (a purchase): the board is full.
    Inventory& board = lane.board();
    // Slot 2 is deliberately not emptied here, unlike in Send, so all six slots are still occupied
    // when the item comes back.
    board.ShowDragItem(board.items[2]);
    board.HideRunItem();
    game.Run(0.02f);
    EXPECT_EQ(lane.Count(), "0/3");
    for (int slot = 0; slot < 6; ++slot) EXPECT_EQ(lane.Locker(slot), 0) << slot;
    EXPECT_EQ(game.prefs().GetInt("GeriCek"), 1);
    // The carry ends even though the item was refused, or the board would stay in its dragging
    // state.
    EXPECT_EQ(board.AirItem, -1);
    EXPECT_FALSE(board.draggedItemBool);
}

}  // namespace
}  // namespace qv
