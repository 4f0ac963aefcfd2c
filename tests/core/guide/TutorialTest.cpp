/*
 * Steers the tutorial guide by pressing its steps through CaveManButton, or by setting
 * currentTutorialLevel and the lane text directly, and then running frames. While frames run, the
 * guide reads the lane text and saved keys to decide whether to move on. The checks look at which
 * CaveMan and Step panels are active, at the current level and at the log. They cover input
 * outside the steps and states that could leave a player stuck.
 */
#include "guide/Tutorial.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/Inventory.h"
#include "platform/GameObject.h"
#include "platform/Text.h"
#include "support/GameHarness.h"

namespace qv {
namespace {

using testing::GameHarness;

// A null entry counts as hidden, and the order is kept so that two snapshots can be compared panel
// by panel.
std::vector<bool> Shown(const std::vector<GameObject*>& panels) {
    std::vector<bool> out;
    for (GameObject* o : panels) out.push_back(o && o->activeSelf());
    return out;
}

TEST(Tutorial, ControlsOutsideTheStepsChangeNothing) {
    GameHarness game;
    game.Start();
    Tutorial& guide = game.Get<Tutorial>();
    const auto caveMen = Shown(guide.CaveMan), steps = Shown(guide.Step);
    for (int level : {6, -1, -40, 1000}) guide.CaveManButton(level);
    EXPECT_EQ(Shown(guide.CaveMan), caveMen);
    EXPECT_EQ(Shown(guide.Step), steps);
    EXPECT_EQ(guide.currentTutorialLevel, 0);
}

TEST(Tutorial, ALaneOfAnotherCapacityNeverReadsEmpty) {
    GameHarness game;
    game.Start();
    Tutorial& guide = game.Get<Tutorial>();
    // The capacity is part of what the guide compares: "0/5" keeps step panel 5 up for half a
    // second, while "0/3" moves on to panel 2.
    guide.RunItem->text = "0/5";
    guide.CaveManButton(4);  // the call-back step: it moves on once the lane reads empty
    game.Run(0.5f);
    EXPECT_TRUE(guide.Step[5]->activeSelf());
    EXPECT_EQ(game.CountLine("Tutorial 5"), 0);
    guide.RunItem->text = "0/3";
    game.Run(0.05f);
    EXPECT_FALSE(guide.Step[5]->activeSelf());
    EXPECT_TRUE(guide.Step[2]->activeSelf());
}

TEST(Tutorial, TheLastStepWaitsForKindFourAndForDoubleSpeedToEnd) {
    struct Case {
        int itemLevel, x2Speed;
        bool asksForDoubleSpeed;
    };
    // Only ItemLevel 3 with x2Speed 0 brings up CaveMan 5 and moves level 7 to 8. ItemLevel 4, or
    // a running double speed, leaves the level at 7.
    for (const Case& c : {Case{3, 0, true}, Case{4, 0, false}, Case{3, 1, false}}) {
        SCOPED_TRACE("ItemLevel " + std::to_string(c.itemLevel) + ", x2Speed " +
                     std::to_string(c.x2Speed));
        GameHarness game;
        game.Start();
        Tutorial& guide = game.Get<Tutorial>();
        // Jumps straight to the step instead of playing the earlier ones. A new harness for each
        // case keeps panels and keys from carrying over.
        guide.currentTutorialLevel = 7;
        guide.RunItem->text = "1/3";
        game.prefs().SetInt("ItemLevel", c.itemLevel);
        game.prefs().SetInt("x2Speed", c.x2Speed);
        game.Run(0.1f);
        EXPECT_EQ(guide.CaveMan[5]->activeSelf(), c.asksForDoubleSpeed);
        EXPECT_EQ(guide.currentTutorialLevel, c.asksForDoubleSpeed ? 8 : 7);
    }
}

TEST(Tutorial, BadKeysAndAFullBoardNeverLockThePlayerIn) {
    // A "Tutorial" outside the steps on a first start: the guide starts, saying so.
    GameHarness game;
    game.save = [](PrefStore& p) { p.SetInt("Tutorial", 7); };
    game.Start();
    Tutorial& guide = game.Get<Tutorial>();
    EXPECT_EQ(game.CountLine("Tutorial: saved Tutorial 7 is no step; the guide starts"), 1);
    EXPECT_TRUE(guide.CaveMan[0]->activeSelf());

    // The gift step with a full board: said in the log; the skip control still ends it all.
    Inventory& board = game.Get<Inventory>();
    for (int i = 0; i < 5; ++i) board.AddItem(1, 1);
    // The first item and the five added above take all six slots. The fill count is set by hand to
    // say the same.
    board.slotFull = 6;
    game.Run(0.05f);
    guide.currentTutorialLevel = 3;
    guide.RunItem->text = "1/3";
    game.Run(0.05f);
    EXPECT_EQ(game.CountLine("Tutorial: the board is full; no room for its gift box"), 1);
    // The guide moves from 3 to 4 even though the gift box found no room, so the player is not
    // held at that step.
    EXPECT_EQ(guide.currentTutorialLevel, 4);
    board.SkipTutorial();
    game.Run(0.1f);
    EXPECT_EQ(game.prefs().GetInt("Tutorial"), 1);
    // Skipping reloads the scene, so the control is looked up again here. The guide and board
    // references above belong to the old scene.
    EXPECT_FALSE(game.scene().Find("SkipTutorial")->activeInHierarchy());
}

}  // namespace
}  // namespace qv
