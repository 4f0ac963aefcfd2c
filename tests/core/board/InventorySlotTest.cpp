#include "board/InventorySlot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/BoardKinds.h"
#include "board/Inventory.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Text.h"
#include "state/ItemDataBase.h"
#include "support/GameHarness.h"

namespace qv {
namespace {

using testing::BoardKinds;
using testing::GameHarness;
using testing::Kinds;

// A six-slot board restored from the given counts.
std::function<void(PrefStore&)> Saved(std::vector<std::pair<int, int>> counts) {
    return [counts](PrefStore& p) {
        p.SetInt("FirstStart", 1);
        p.SetInt("activeSlot", 5);
        p.SetInt("SlotNumber", 3);
        p.SetInt("level", 1);
        for (auto [kind, n] : counts) p.SetInt(std::to_string(kind), n);
    };
}

// Drives the pointer as a finger would: press, move in five steps, release.
struct Finger {
    GameHarness& game;
    Engine& engine() { return game.host.engine(); }
    Vec2 SlotCentre(int i) {
        return game.Get<Inventory>().gameObject().GetChild(i)->WorldRect().Centre();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) game.host.Frame(GameHarness::kFrame);
    }
    void Press(Vec2 p) {
        engine().PointerPress(p);
        Frames(3);
    }
    void MoveTo(Vec2 from, Vec2 to) {
        for (int k = 1; k <= 5; ++k) {
            engine().PointerMove(from + (to - from) * (static_cast<float>(k) / 5.0f));
            Frames(3);
        }
    }
    void Release() {
        engine().PointerRelease();
        Frames(3);
    }
    void Drag(Vec2 from, Vec2 to) {
        Press(from);
        MoveTo(from, to);
        Release();
    }
};

TEST(InventorySlot, TheTopOfTheChainMergesNoMore) {
    // The real chain ends at kind 50; the upgrades, the gift box and the video gift follow it.
    // A tiny catalogue of kinds 1 to 4 ends at 4. Either way two items of the top kind stay
    // as they are (the carried one goes back) and the tile says it is the top.
    struct Case {
        const char* what;
        std::function<void(Resources&)> tables;
        int top;
    };
    const std::vector<Case> cases = {
        {"the game's chain", {}, 50},
        {"a catalogue of four kinds",
         [](Resources& r) {
             r.AddText("textFiles/itemName", "5\nA\nB\nC\nD\n");
             r.AddText("textFiles/itemPrice", "5\n1\n2\n3\n4\n");
             r.AddText("textFiles/itemSpeed", "5\n1\n1\n1\n1\n");
         },
         4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameHarness game(1080, c.tables);
        game.save = Saved({{c.top, 2}, {c.top - 1, 2}});
        game.Start();
        Inventory& board = game.Get<Inventory>();
        ASSERT_EQ(BoardKinds(board), (Kinds{c.top, c.top, c.top - 1, c.top - 1, 0, 0}));
        auto levelText = [&](int slot) {
            return board.gameObject().GetChild(slot)->GetChild(3)->GetComponent<Text>()->text;
        };
        EXPECT_EQ(levelText(0), InventorySlot::kTopOfChain);
        EXPECT_EQ(levelText(2), std::to_string(c.top - 1));

        Finger finger{game};
        finger.Drag(finger.SlotCentre(1), finger.SlotCentre(0));
        EXPECT_EQ(BoardKinds(board), (Kinds{c.top, c.top, c.top - 1, c.top - 1, 0, 0}));
        EXPECT_EQ(board.slotFull, 4);
        PrefStore& p = game.prefs();
        EXPECT_EQ(p.GetInt(std::to_string(c.top)), 2);
        EXPECT_EQ(p.GetInt(std::to_string(c.top + 1)), 0);
        EXPECT_EQ(p.GetInt("ItemLevel"), 0);
        EXPECT_EQ(p.GetInt("score"), 0);
        EXPECT_EQ(board.AirItem, -1);
        EXPECT_FALSE(board.draggedItem->activeSelf());

        // The kind below the top still merges into it.
        finger.Drag(finger.SlotCentre(3), finger.SlotCentre(2));
        EXPECT_EQ(BoardKinds(board), (Kinds{c.top, c.top, c.top, 0, 0, 0}));
        EXPECT_EQ(p.GetInt(std::to_string(c.top)), 3);
    }
}

TEST(InventorySlot, AMergeThatCannotLiftThePairStillTakesItOffTheBoard) {
    GameHarness game;
    game.Start();
    Inventory& board = game.Get<Inventory>();
    // A stack of two 2s in slot 3 while the pointer down is being ignored after a gift.
    board.items[3] = game.Get<ItemDataBase>().items[2];
    board.items[3].itemValue = 2;
    board.slotFull = 3;
    game.prefs().SetInt("2", 2);
    game.prefs().SetInt("GiftOpenNow", 1);
    game.Run(0.02f);
    EXPECT_EQ(BoardKinds(board), (Kinds{1, 3, 0, 0, 0, 0}));
    EXPECT_EQ(board.slotFull, 2);
    EXPECT_EQ(game.prefs().GetInt("2"), 0);
    EXPECT_EQ(game.prefs().GetInt("3"), 1);
}

TEST(InventorySlot, CelebrationHidesTheSlotsAndHoldsBackTheMerge) {
    GameHarness game;
    // Every kind so far has been counted by the level bar, so the merge below brings no
    // celebration of its own.
    game.save = [](PrefStore& p) {
        Saved({{55, 0}})(p);
        p.SetInt("UpgradeLevel", 20);
    };
    game.Start();
    Inventory& board = game.Get<Inventory>();
    board.AddItem(7, 1);
    board.AddItem(55, 1);
    game.Run(0.02f);
    auto slot = [&](int i) { return board.gameObject().GetChild(i); };
    auto level = [&](int i) { return slot(i)->GetChild(3)->GetComponent<Text>(); };
    EXPECT_EQ(level(0)->text, "7");
    EXPECT_EQ(level(1)->text, "");  // the gift box shows no level
    EXPECT_EQ(slot(0)->GetChild(1)->GetComponent<Image>()->picture, "7");
    EXPECT_TRUE(slot(0)->GetChild(1)->GetComponent<Image>()->enabled());
    EXPECT_FALSE(slot(2)->GetChild(1)->GetComponent<Image>()->enabled());  // empty

    board.items[0].itemValue = 2;
    game.prefs().SetInt("itemMerge", 1);
    game.Run(0.1f);
    EXPECT_EQ(board.items[0].itemValue, 2);  // waits
    for (int i : {0, 1, 2}) {
        EXPECT_FALSE(slot(i)->GetComponent<Image>()->enabled()) << i;
        EXPECT_FALSE(slot(i)->GetChild(1)->GetComponent<Image>()->enabled()) << i;
        EXPECT_FALSE(slot(i)->GetChild(2)->GetComponent<Text>()->enabled()) << i;
        EXPECT_FALSE(level(i)->enabled()) << i;
    }

    game.prefs().SetInt("itemMerge", 0);
    game.Run(0.02f);
    EXPECT_EQ(BoardKinds(board), (Kinds{8, 55, 0, 0, 0, 0}));
    EXPECT_TRUE(slot(0)->GetComponent<Image>()->enabled());
    EXPECT_EQ(game.prefs().GetInt("ItemLevel"), 7);
}

TEST(InventorySlot, EqualKindsLightUpWhileAnItemIsCarried) {
    GameHarness game;
    game.save = Saved({{3, 2}, {2, 1}});
    game.Start();
    Inventory& board = game.Get<Inventory>();
    auto hint = [&](int i) {
        return board.gameObject().GetChild(i)->GetChild(0)->GetComponent<Image>()->enabled();
    };
    Finger finger{game};
    finger.Press(finger.SlotCentre(0));
    EXPECT_EQ(board.AirItem, 3);
    EXPECT_TRUE(hint(1));
    EXPECT_FALSE(hint(0));  // now empty
    EXPECT_FALSE(hint(2));
    EXPECT_FALSE(hint(3));
    finger.Release();
    EXPECT_FALSE(hint(1));
    EXPECT_EQ(BoardKinds(board), (Kinds{3, 3, 2, 0, 0, 0}));
}

TEST(InventorySlot, LockedLookAndTakingTheItemBack) {
    GameHarness game;
    game.save = Saved({{3, 1}, {2, 1}});
    game.Start();
    Inventory& board = game.Get<Inventory>();
    GameObject* slot = board.gameObject().GetChild(1);
    game.prefs().SetInt("Locker1", 1);
    game.Run(0.02f);
    EXPECT_EQ(slot->GetChild(0)->tag(), "Untagged");
    EXPECT_FALSE(slot->GetChild(1)->activeSelf());
    EXPECT_TRUE(slot->GetChild(4)->activeSelf());
    EXPECT_EQ(slot->GetChild(4)->GetComponent<Image>()->picture, "2");

    Finger finger{game};
    // Passing over the locked slot shows no tooltip; pressing it lifts nothing.
    finger.engine().PointerMove(finger.SlotCentre(1));
    finger.Press(finger.SlotCentre(1));
    EXPECT_FALSE(board.toolTipBool);
    EXPECT_EQ(board.AirItem, -1);
    finger.Release();
    EXPECT_EQ(BoardKinds(board), (Kinds{3, 2, 0, 0, 0, 0}));

    auto* component = slot->GetComponent<InventorySlot>();
    component->comeBack();
    EXPECT_EQ(game.prefs().GetInt("Locker1"), 0);
    EXPECT_EQ(slot->GetChild(0)->tag(), "InventorySlotChild");
    EXPECT_TRUE(slot->GetChild(1)->activeSelf());
    EXPECT_FALSE(slot->GetChild(4)->activeSelf());
    EXPECT_EQ(component->lockdelete, 1);
    game.Run(0.02f);
    EXPECT_EQ(component->lockdelete, 1);  // held only while locked; kept for the next press
}

TEST(InventorySlot, ANewCarryIsNotReturnedByTheLastOnesCheck) {
    GameHarness game;
    game.save = Saved({{3, 1}, {2, 1}, {1, 1}});
    game.Start();
    Inventory& board = game.Get<Inventory>();
    Finger finger{game};
    finger.Drag(finger.SlotCentre(2), finger.SlotCentre(4));
    ASSERT_EQ(BoardKinds(board), (Kinds{3, 2, 0, 0, 1, 0}));
    // Lifted right away and held well past the 0.2 s of the first drag's return check.
    finger.Press(finger.SlotCentre(0));
    finger.Frames(30);
    EXPECT_TRUE(board.draggedItemBool);
    EXPECT_EQ(board.AirItem, 3);
    EXPECT_EQ(BoardKinds(board), (Kinds{0, 2, 0, 0, 1, 0}));
    finger.MoveTo(finger.SlotCentre(0), finger.SlotCentre(5));
    finger.Release();
    finger.Frames(15);
    EXPECT_EQ(BoardKinds(board), (Kinds{0, 2, 0, 0, 1, 3}));
    EXPECT_EQ(board.AirItem, -1);
}

TEST(InventorySlot, AnItemStillCarriedWhenTheTouchEndsGoesBack) {
    GameHarness game;
    game.save = Saved({{3, 1}, {2, 1}});
    game.Start();
    Inventory& board = game.Get<Inventory>();
    Finger finger{game};
    const Vec2 trash = game.scene().Find("BottomBar/Trash")->WorldRect().Centre();

    // Lifted at the slot's edge and let go in the gap beside it, too close for a drag: no
    // handler takes it, and nothing may be left floating or counted as carried.
    const Rect first = board.gameObject().GetChild(0)->WorldRect();
    const Vec2 edge{first.x + first.w - 2.0f, first.y + first.h * 0.5f};
    finger.Press(edge);
    ASSERT_EQ(board.AirItem, 3);
    finger.MoveTo(edge, edge + Vec2{6.0f, 0.0f});
    finger.Release();
    EXPECT_FALSE(board.draggedItemBool);
    EXPECT_FALSE(board.draggedItem->activeSelf());
    EXPECT_EQ(board.AirItem, -1);
    EXPECT_EQ(BoardKinds(board), (Kinds{3, 2, 0, 0, 0, 0}));

    // A touch the system takes away over the Bin returns the item; it is not discarded.
    finger.Press(finger.SlotCentre(1));
    finger.MoveTo(finger.SlotCentre(1), trash);
    ASSERT_TRUE(board.draggedItemBool);
    game.host.engine().PointerCancel();
    finger.Frames(2);
    EXPECT_FALSE(board.draggedItemBool);
    EXPECT_FALSE(board.toolTipBool);
    EXPECT_EQ(BoardKinds(board), (Kinds{3, 2, 0, 0, 0, 0}));
    EXPECT_EQ(game.prefs().GetInt("2"), 1);
    EXPECT_EQ(board.slotFull, 2);
}

TEST(InventorySlot, PassingOverTheTrashWithTheFingerDownDiscardsNothing) {
    GameHarness game;
    game.Start();
    Inventory& board = game.Get<Inventory>();
    Finger finger{game};
    const Vec2 trash = game.scene().Find("BottomBar/Trash")->WorldRect().Centre();
    finger.Press(finger.SlotCentre(0));
    finger.MoveTo(finger.SlotCentre(0), trash);
    finger.MoveTo(trash, finger.SlotCentre(4));
    finger.Release();
    EXPECT_EQ(BoardKinds(board), (Kinds{0, 0, 0, 0, 1, 0}));
    EXPECT_EQ(board.slotFull, 1);
    EXPECT_EQ(game.prefs().GetInt("1"), 1);
}

TEST(InventorySlot, HiddenBoardsAndDisabledSlotsTakeNoPointerEvents) {
    GameHarness game;
    game.Start();
    Inventory& board = game.Get<Inventory>();
    Finger finger{game};
    const Vec2 slot0 = finger.SlotCentre(0);

    board.gameObject().GetChild(0)->GetComponent<InventorySlot>()->SetEnabled(false);
    finger.Press(slot0);
    EXPECT_EQ(board.AirItem, -1);
    finger.Release();
    board.gameObject().GetChild(0)->GetComponent<InventorySlot>()->SetEnabled(true);

    board.gameObject().SetActive(false);
    finger.Press(slot0);
    finger.Release();
    board.gameObject().SetActive(true);
    finger.Frames(1);
    EXPECT_EQ(board.AirItem, -1);
    EXPECT_FALSE(board.draggedItemBool);
    EXPECT_EQ(BoardKinds(board), (Kinds{1, 0, 0, 0, 0, 0}));
}

}  // namespace
}  // namespace qv
