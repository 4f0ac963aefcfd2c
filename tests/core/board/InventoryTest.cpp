/*
 * Starts a whole game in a harness and checks the board through the Inventory object, its slot
 * objects and the saved values. A test seeds or changes the save, lets frames pass, then compares
 * the kinds on the board, the slotFull counter and the stored counts, three separate records that
 * can differ. AddItem fills a slot and leaves the other two to its caller, so tests that call it
 * directly raise slotFull themselves where it matters. A save passed through game.save must be set
 * before Start, and a lifted gift box is opened by a following frame, not by the lift itself.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "board/BoardKinds.h"
#include "board/Inventory.h"
#include "board/InventorySlot.h"
#include "board/Slot.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Text.h"
#include "platform/TriggerZone.h"
#include "state/Constants.h"
#include "state/ItemDataBase.h"
#include "support/GameHarness.h"

namespace qv {
namespace {

using testing::BoardKinds;
using testing::GameHarness;
using testing::Kinds;

// A saved game that has been set up before, with a six-slot board.
void Established(PrefStore& p) {
    p.SetInt("FirstStart", 1);
    // This is the index of the last slot, not a size: 5 gives slots 0 to 5.
    p.SetInt("activeSlot", 5);
    p.SetInt("SlotNumber", 3);
}

// What lifting an item does to the board (the slot's lift): the item goes into the air.
void Lift(Inventory& board, int slot) {
    // The copy comes first, since clearing the slot below would otherwise put an empty item in the
    // air. slotFull is left alone, so a lifted item still counts as being on the board.
    board.draggingItem = board.items[static_cast<std::size_t>(slot)];
    board.draggedItemBool = true;
    board.draggedItem->SetActive(true);
    // The board's next frame acts on this kind: 55 or 56 here makes it open the box.
    board.AirItem = board.draggingItem.itemId;
    board.items[static_cast<std::size_t>(slot)] = Item();
}

// An empty save gets its starting values and one counted item of kind 1. Get is used where type or
// presence matters: Value(0), Value(0.0f) and the string "300" are different stored values, and a
// key that was not written gives nullopt.
TEST(Inventory, FirstStartSetsUpTheSave) {
    GameHarness game;
    game.Start();
    Inventory& board = game.Get<Inventory>();
    PrefStore& p = game.prefs();

    EXPECT_EQ(BoardKinds(board), (Kinds{1, 0, 0, 0, 0, 0}));
    ASSERT_EQ(board.gameObject().childCount(), 6);
    for (int i = 0; i < 6; ++i) {
        GameObject* slot = board.gameObject().GetChild(i);
        EXPECT_EQ(slot->name(), "Slot " + std::to_string(i));
        EXPECT_EQ(slot->GetComponent<InventorySlot>()->slotSayi, i);
    }
    EXPECT_EQ(board.slotFull, 1);
    EXPECT_EQ(board.activeSlot, 5);
    EXPECT_EQ(board.slotNumber, 3);
    EXPECT_EQ(board.AirItem, -1);
    // The tolerance leaves room for frames that pass during Start.
    EXPECT_NEAR(board.giftTimer, 15.0f, 0.1f);
    EXPECT_TRUE(game.host.device().portraitLocked);

    EXPECT_EQ(p.GetInt("FirstStart"), 1);
    EXPECT_EQ(p.Get("ItemLevel"), PrefStore::Value(0));
    EXPECT_EQ(p.Get("percent"), PrefStore::Value(0.0f));
    EXPECT_EQ(p.GetInt("level"), 1);
    EXPECT_EQ(p.Get("buyFastItemMoney"), PrefStore::Value(1));
    EXPECT_EQ(p.Get("Money"), PrefStore::Value(std::string("300")));
    EXPECT_EQ(p.GetInt("SlotNumber"), 3);
    EXPECT_EQ(p.GetInt("airGift"), 1);
    // A kind's count is stored under its number as the key, so this is one item of kind 1.
    EXPECT_EQ(p.GetInt("1"), 1);
    EXPECT_EQ(p.GetInt("activeSlot"), 5);
    EXPECT_EQ(p.Get("Backgrounds"), PrefStore::Value(0));
    EXPECT_EQ(p.GetString("UpgradeCompleted"), " ");
    EXPECT_EQ(p.Get("score"), PrefStore::Value(0));
    EXPECT_EQ(p.Get("GiftOpenNow"), PrefStore::Value(0));
    EXPECT_EQ(p.Get("AdsLoading"), PrefStore::Value(0));
    EXPECT_EQ(p.Get("SlotFull"), PrefStore::Value(0));
    // The tutorial is the first launch's: nothing marks it done yet.
    EXPECT_EQ(p.Get("Tutorial"), std::nullopt);
}

// The changed values would fall back to "300" and level 1 if the set-up ran again, which is what
// tells a restore from a first start.
TEST(Inventory, SecondStartRestoresInsteadOfSettingUpAgain) {
    GameHarness game;
    game.Start();
    game.prefs().SetString("Money", "12345");
    game.prefs().SetInt("level", 3);
    game.prefs().SetInt("LevelGift3", 1);  // level 3's gift slots were added back then
    game.Restart();
    EXPECT_EQ(game.prefs().GetString("Money"), "12345");
    EXPECT_EQ(game.prefs().GetInt("level"), 3);
    // The test did not write these two keys; the restart marks the tutorial as finished and
    // skipped.
    EXPECT_EQ(game.prefs().GetInt("Tutorial"), 1);
    EXPECT_EQ(game.prefs().GetInt("SkipTutorial"), 1);
    EXPECT_EQ(BoardKinds(game.Get<Inventory>()), (Kinds{1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(game.Get<Inventory>().slotFull, 1);
}

// Kinds are placed from the highest number down, so two of kind 3 take slots 0 and 1 and the
// single kind 1 takes slot 2, whatever order the save was written in.
TEST(Inventory, RestorePlacesCountedKindsHighestFirst) {
    GameHarness game;
    game.save = [](PrefStore& p) {
        Established(p);
        p.SetInt("3", 2);
        p.SetInt("1", 1);
        // Locks, the pending advert and the open-gift flag belong to one session; they are stored
        // as set here to show that a restore clears them.
        p.SetInt("Locker2", 1);
        p.SetInt("AdsLoading", 1);
        p.SetInt("GiftOpenNow", 1);
    };
    game.Start();
    Inventory& board = game.Get<Inventory>();
    EXPECT_EQ(BoardKinds(board), (Kinds{3, 3, 1, 0, 0, 0}));
    EXPECT_EQ(board.slotFull, 3);
    // Placing an item from its count must not count it again, or the board would grow with each
    // start.
    EXPECT_EQ(game.prefs().GetInt("3"), 2);
    EXPECT_EQ(game.prefs().GetInt("1"), 1);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(game.prefs().Get("Locker" + std::to_string(i)), PrefStore::Value(0));
    EXPECT_EQ(game.prefs().GetInt("AdsLoading"), 0);
    EXPECT_EQ(game.prefs().GetInt("GiftOpenNow"), 0);
    // Only a refused placement writes this key, and three items fit into six slots.
    EXPECT_EQ(game.prefs().Get("GeriCek"), std::nullopt);
    // CountLine matches a whole line. As a part of a line, "2 itemından 0 adet var" would also be
    // found in the lines for kinds 12, 22, 32, 42 and 52.
    EXPECT_EQ(game.CountLine("3 itemından 2 adet var"), 1);
    EXPECT_EQ(game.CountLine("3 itemı ekleniyor"), 2);
    EXPECT_EQ(game.CountLine("2 itemından 0 adet var"), 1);
    EXPECT_EQ(game.CountLine("55 itemından 0 adet var"), 1);
    EXPECT_EQ(game.CountLog(" itemından "), 55);  // kinds 55 down to 1, not the video gift
    EXPECT_EQ(game.CountLine("1 itemı ekleniyor"), 1);
}

// One unusual save with the state it must restore to. The size of the expected board doubles as
// the expected number of slots, and check looks at what is left in the save.
struct DamagedSave {
    const char* name;
    std::function<void(PrefStore&)> save;
    Kinds board;
    int slotFull;
    std::function<void(PrefStore&)> check;
};

TEST(Inventory, DamagedSavesRestoreWithoutCrash) {
    // slotFull follows the counts, not the slots: 5 of kind 2 and 4 of kind 1 give 9, though only
    // six items are placed. Two counts of INT_MAX stay at INT_MAX instead of overflowing. A count
    // stored as a string or float is read as no items, and a board size is held between 0 and 14,
    // which is 1 to 15 slots.
    const std::vector<DamagedSave> cases = {
        {"more counted items than slots", [](PrefStore& p) { p.SetInt("2", 5), p.SetInt("1", 4); },
         Kinds{2, 2, 2, 2, 2, 1}, 9,
         [](PrefStore& p) {
             // Set because at least one counted item was refused by a full board.
             EXPECT_EQ(p.GetInt("GeriCek"), 1);
             EXPECT_EQ(p.GetInt("2"), 5);  // the surplus stays counted for a later start
             EXPECT_EQ(p.GetInt("1"), 4);
         }},
        {"negative counts repaired",
         [](PrefStore& p) { p.SetInt("4", -3), p.SetInt("55", -2), p.SetInt("1", 1); },
         Kinds{1, 0, 0, 0, 0, 0}, 1,
         [](PrefStore& p) {
             // Get shows that the zero was really written back; GetInt alone could not tell that
             // from a missing key.
             EXPECT_EQ(p.Get("4"), PrefStore::Value(0));
             EXPECT_EQ(p.Get("55"), PrefStore::Value(0));
         }},
        {"count of the wrong type",
         [](PrefStore& p) { p.SetString("3", "2"), p.SetFloat("2", 4.0f), p.SetInt("1", 1); },
         Kinds{1, 0, 0, 0, 0, 0}, 1,
         [](PrefStore& p) { EXPECT_EQ(p.Get("3"), PrefStore::Value(std::string("2"))); }},
        {"huge counts", [](PrefStore& p) { p.SetInt("7", INT_MAX), p.SetInt("1", INT_MAX); },
         Kinds{7, 7, 7, 7, 7, 7}, INT_MAX,
         [](PrefStore& p) {
             EXPECT_EQ(p.GetInt("GeriCek"), 1);
             EXPECT_EQ(p.GetInt("7"), INT_MAX);
         }},
        {"board size beyond the limit",
         [](PrefStore& p) { p.SetInt("activeSlot", 1000000), p.SetInt("5", 1); },
         Kinds{5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 1,
         [](PrefStore& p) { EXPECT_EQ(p.GetInt("activeSlot"), 14); }},
        {"negative board size", [](PrefStore& p) { p.SetInt("activeSlot", -4), p.SetInt("5", 1); },
         Kinds{5}, 1, [](PrefStore& p) { EXPECT_EQ(p.Get("activeSlot"), PrefStore::Value(0)); }},
        // Anything but a fresh game's 0 is a returning game, not a board without slots.
        {"first-start flag neither 0 nor 1",
         [](PrefStore& p) { p.SetInt("FirstStart", 7), p.SetInt("2", 1); }, Kinds{2, 0, 0, 0, 0, 0},
         1, [](PrefStore& p) { EXPECT_EQ(p.GetInt("FirstStart"), 1); }},
        {"negative first-start flag",
         [](PrefStore& p) { p.SetInt("FirstStart", -1), p.SetInt("2", 1); },
         Kinds{2, 0, 0, 0, 0, 0}, 1, [](PrefStore& p) { EXPECT_EQ(p.GetInt("Money"), 0); }},
    };
    for (const DamagedSave& c : cases) {
        SCOPED_TRACE(c.name);
        GameHarness game;
        // The ordinary save is written first so that a case can override its keys, such as
        // activeSlot or FirstStart.
        game.save = [&c](PrefStore& p) {
            Established(p);
            c.save(p);
        };
        game.Start();
        // Half a second of frames shows that the restored state also holds while the game runs.
        game.Run(0.5f);
        const Inventory& board = game.Get<Inventory>();
        EXPECT_EQ(BoardKinds(board), c.board);
        EXPECT_EQ(board.slotFull, c.slotFull);
        EXPECT_EQ(board.gameObject().childCount(), static_cast<int>(c.board.size()));
        EXPECT_EQ(board.activeSlot + 1, static_cast<int>(c.board.size()));
        c.check(game.prefs());
    }
}

// The timing leans on the pause: the countdown does not move during the first 16 seconds, so about
// 15 are left when the tutorial ends. The first box then comes between 14.8 and 15.1 seconds, and
// the second about 15 seconds after it.
TEST(Inventory, GiftBoxesDropEveryFifteenSecondsAndAreGoneAfterRestart) {
    GameHarness game;
    game.Start();
    game.Run(16.0f);
    // No timed gift before the tutorial is over.
    EXPECT_EQ(game.Get<Inventory>().slotFull, 1);

    game.prefs().SetInt("Tutorial", 1);
    game.Run(14.8f);
    EXPECT_EQ(game.Get<Inventory>().slotFull, 1);
    game.Run(0.3f);
    EXPECT_EQ(BoardKinds(game.Get<Inventory>()), (Kinds{1, 55, 0, 0, 0, 0}));
    EXPECT_EQ(game.Get<Inventory>().slotFull, 2);
    game.Run(15.0f);
    EXPECT_EQ(BoardKinds(game.Get<Inventory>()), (Kinds{1, 55, 55, 0, 0, 0}));
    EXPECT_EQ(game.Get<Inventory>().slotFull, 3);
    // Get gives nullopt here, so the key was not even written as 0.
    EXPECT_EQ(game.prefs().Get("55"), std::nullopt);  // boxes are placed uncounted

    // Open one box: it leaves a negative count, which the restart repairs.
    Inventory& board = game.Get<Inventory>();
    // Slot 2 holds the second box. The first stays closed in slot 1 to show what a restart does
    // with an uncounted item.
    Lift(board, 2);
    game.Run(0.05f);
    // Opening takes one off a count that was not raised when the box dropped: 0 - 1 = -1.
    EXPECT_EQ(game.prefs().GetInt("55"), -1);

    game.Restart();
    // The opened box gave a counted item of kind 1, so the stored count is 2 and both come back.
    // The closed box had no count and is gone.
    EXPECT_EQ(BoardKinds(game.Get<Inventory>()), (Kinds{1, 1, 0, 0, 0, 0}));
    EXPECT_EQ(game.Get<Inventory>().slotFull, 2);
    EXPECT_EQ(game.prefs().Get("55"), PrefStore::Value(0));
}

// A situation on the board and whether the gift countdown should move in it.
struct Countdown {
    const char* name;
    std::function<void(GameHarness&)> setUp;
    bool runs;
};

// Each of four conditions stops the countdown by itself: a carried item, a full board, a pending
// advert or a running tutorial. TutorialGift at 1 overrides all four, while 2 does not.
TEST(Inventory, GiftCountdownPausesUnlessTheTutorialGiftIsPending) {
    auto dragging = [](GameHarness& g) {
        Lift(g.Get<Inventory>(), 0);
        g.Get<Inventory>().AirItem = -1;  // keep it in the air without the gift check
    };
    auto fullBoard = [](GameHarness& g) {
        Inventory& b = g.Get<Inventory>();
        for (int i = 0; i < 5; ++i) b.AddItem(2, 1);
        // AddItem does not change the counter, so the total is set by hand: one starting item plus
        // five.
        b.slotFull = 6;
    };
    auto adPending = [](GameHarness& g) { g.prefs().SetInt("AdsLoading", 1); };
    auto tutorialOn = [](GameHarness& g) { g.prefs().SetInt("Tutorial", 0); };
    // Runs another set-up first, then marks the tutorial gift as pending, so the same four
    // obstacles are tried with and without it.
    auto withGift = [](std::function<void(GameHarness&)> f) {
        return [f](GameHarness& g) {
            f(g);
            g.prefs().SetInt("TutorialGift", 1);
        };
    };
    const std::vector<Countdown> cases = {
        {"free board after the tutorial", [](GameHarness&) {}, true},
        {"while dragging", dragging, false},
        {"board full", fullBoard, false},
        {"free-item advert pending", adPending, false},
        {"tutorial running", tutorialOn, false},
        {"tutorial gift while dragging", withGift(dragging), true},
        {"tutorial gift on a full board", withGift(fullBoard), true},
        {"tutorial gift with an advert pending", withGift(adPending), true},
        {"tutorial gift during the tutorial", withGift(tutorialOn), true},
        {"tutorial gift over",
         [](GameHarness& g) {
             g.prefs().SetInt("TutorialGift", 2), g.prefs().SetInt("Tutorial", 0);
         },
         false},
    };
    for (const Countdown& c : cases) {
        SCOPED_TRACE(c.name);
        GameHarness game;
        game.Start();
        // Set before the case's own set-up, which may turn the tutorial on again.
        game.prefs().SetInt("Tutorial", 1);
        c.setUp(game);
        Inventory& board = game.Get<Inventory>();
        const int before = board.slotFull;
        // What the tutorial does for an almost immediate box.
        board.giftTimer = 0.1f;
        game.Run(0.2f);
        if (!c.runs) {
            // The timer must not lose even a single frame's time while paused.
            EXPECT_FLOAT_EQ(board.giftTimer, 0.1f);
            EXPECT_EQ(board.slotFull, before);
            continue;
        }
        // From 0.1, a run of 0.2 seconds passes zero and leaves a little under 15.
        EXPECT_GT(board.giftTimer, 14.0f);  // it reached zero and started again
        // activeSlot is the last index, 5, so there is room up to a slotFull of 5 and none at 6.
        const bool roomForBox = before <= board.activeSlot;
        EXPECT_EQ(board.slotFull, before + (roomForBox ? 1 : 0));
        const Kinds kinds = BoardKinds(board);
        EXPECT_EQ(std::count(kinds.begin(), kinds.end(), 55), roomForBox ? 1 : 0);
        // A box that finds no slot is refused like any placement, and not counted.
        if (!roomForBox) {
            EXPECT_EQ(game.prefs().GetInt("GeriCek"), 1);
        }
    }
}

// The widths sit on both sides of each change: 999 still takes slot720, 1001 to 1399 take slot,
// and both 1000 itself and 1400 upwards take slot2K.
TEST(Inventory, SlotTemplateFollowsScreenWidth) {
    const std::vector<std::pair<int, std::string>> cases = {
        {640, "slot720"}, {999, "slot720"}, {1000, "slot2K"}, {1001, "slot"},
        {1399, "slot"},   {1400, "slot2K"}, {2160, "slot2K"},
    };
    for (const auto& [width, name] : cases) {
        SCOPED_TRACE(width);
        GameHarness game(width);
        game.Start();
        const Inventory& board = game.Get<Inventory>();
        ASSERT_NE(board.selectSlot, nullptr);
        EXPECT_EQ(board.selectSlot->name, name);
        EXPECT_EQ(board.gameObject().childCount(), 6);
    }
}

// Slots reach their parts by child position, so the order is a fixed contract: 0 is the tagged
// trigger zone, 1 the item picture, 2 and 3 texts, and 4 the locked look. Inserting a child in
// between would shift the rest.
TEST(Inventory, SlotObjectsCarryWhatTheSlotsExpect) {
    GameHarness game;
    game.Start();
    for (const GameObject* board = &game.Get<Inventory>().gameObject();
         const auto& slot : board->children()) {
        SCOPED_TRACE(slot->name());
        ASSERT_EQ(slot->childCount(), 5);
        EXPECT_NE(slot->GetComponent<Image>(), nullptr);
        EXPECT_NE(slot->GetComponent<Slot>(), nullptr);
        const GameObject* hint = slot->GetChild(0);
        EXPECT_EQ(hint->tag(), "InventorySlotChild");
        EXPECT_NE(hint->GetComponent<TriggerZone>(), nullptr);
        EXPECT_NE(hint->GetComponent<Image>(), nullptr);
        EXPECT_NE(slot->GetChild(1)->GetComponent<Image>(), nullptr);
        EXPECT_NE(slot->GetChild(2)->GetComponent<Text>(), nullptr);
        EXPECT_NE(slot->GetChild(3)->GetComponent<Text>(), nullptr);
        EXPECT_NE(slot->GetChild(4)->GetComponent<Image>(), nullptr);
        // The locked look stays hidden until the slot's item is sent to the lane.
        EXPECT_FALSE(slot->GetChild(4)->activeSelf());
        // A finger-sized target, inside the canvas.
        const Rect r = slot->WorldRect();
        EXPECT_GE(r.w, 96.0f);
        EXPECT_GE(r.h, 96.0f);
        EXPECT_GE(r.x, 0.0f);
        EXPECT_LE(r.x + r.w, 1080.0f);
        EXPECT_LE(r.y + r.h, 1680.0f);  // above the bottom bar
    }
}

// The known kinds end at 56, so 57 is the first one refused above them. INT_MIN is included
// because it has no positive counterpart, which would break a check that negates the number.
TEST(Inventory, AddItemPlacesKnownKindsInTheFirstEmptySlot) {
    GameHarness game;
    game.Start();
    Inventory& board = game.Get<Inventory>();
    for (int kind : {0, -1, -55, 57, 1000, INT_MIN}) {
        EXPECT_FALSE(board.AddItem(kind, 1)) << kind;
        EXPECT_EQ(BoardKinds(board), (Kinds{1, 0, 0, 0, 0, 0})) << kind;
    }
    // An unknown kind is refused silently; this key is kept for a full board.
    EXPECT_EQ(game.prefs().Get("GeriCek"), std::nullopt);

    // An equal item is never combined with: every placement takes its own slot.
    EXPECT_TRUE(board.AddItem(1, 1));
    EXPECT_EQ(board.newItemSlotNumber, 1);
    // Leaves a gap in front of the occupied slot 1, to show that the search starts from slot 0
    // each time and does not append after the last item.
    board.items[0] = Item();
    EXPECT_TRUE(board.AddItem(9, 1));
    EXPECT_EQ(board.newItemSlotNumber, 0);
    const Item& placed = board.items[0];
    EXPECT_EQ(placed.itemName, game.Get<ItemDataBase>().items[9].itemName);
    EXPECT_EQ(placed.itemValue, 1);
    EXPECT_EQ(placed.itemLevel, 9);
    EXPECT_EQ(placed.itemExp, game.Get<ItemDataBase>().price[9]);
    EXPECT_EQ(placed.itemImage, "9");
    EXPECT_EQ(BoardKinds(board), (Kinds{9, 1, 0, 0, 0, 0}));
    // Board counts and the counter are the caller's.
    EXPECT_EQ(game.prefs().GetInt("9"), 0);
    // Still 1 from the start, though two items have been placed since.
    EXPECT_EQ(board.slotFull, 1);

    // Fills slots 2 to 5, so the next placement has nowhere to go.
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(board.AddItem(2, 1));
    EXPECT_FALSE(board.AddItem(3, 1));
    EXPECT_EQ(game.prefs().GetInt("GeriCek"), 1);
    EXPECT_EQ(BoardKinds(board), (Kinds{9, 1, 2, 2, 2, 2}));
}

// The saved flag comes from comparing the counter with the board size. All six slots stay occupied
// throughout, yet lowering slotFull to 5 is enough to clear the flag.
TEST(Inventory, SlotFullIsWrittenEveryFrame) {
    GameHarness game;
    game.Start();
    Inventory& board = game.Get<Inventory>();
    for (int i = 0; i < 5; ++i) board.AddItem(2, 1);
    board.slotFull = 6;
    game.Run(0.02f);
    EXPECT_EQ(game.prefs().GetInt("SlotFull"), 1);
    board.slotFull = 5;
    game.Run(0.02f);
    EXPECT_EQ(game.prefs().GetInt("SlotFull"), 0);
}

// The kind in the box depends on ItemLevel, and at the lowest levels also on TutorialGift.
TEST(Inventory, OpeningAGiftBoxPlacesAKindByProgress) {
    // The first two fields go into the save; kind and tutorialGiftAfter are what opening the box
    // must produce.
    struct Case {
        int itemLevel;
        int tutorialGift;
        int kind;
        int tutorialGiftAfter;
    };
    // The rows from 17 up fit half the level, rounded down, minus one: 25 gives 12 - 1 = 11. Below
    // that the steps are irregular, so the edges are listed. A pending tutorial gift turns kind 1
    // into 2 at levels 0 and 4 and is used up; at level 12 it changes nothing and stays pending. A
    // negative level counts as the lowest.
    const std::vector<Case> cases = {
        {0, 0, 1, 0},  {0, 1, 2, 0},   {4, 1, 2, 0},   {4, 0, 1, 0},  {5, 0, 2, 0},  {6, 0, 2, 0},
        {7, 0, 3, 0},  {10, 0, 3, 0},  {11, 0, 4, 0},  {12, 0, 4, 0}, {12, 1, 4, 1}, {13, 0, 4, 0},
        {14, 0, 5, 0}, {15, 0, 5, 0},  {16, 0, 6, 0},  {17, 0, 7, 0}, {18, 0, 8, 0}, {19, 0, 8, 0},
        {20, 0, 9, 0}, {25, 0, 11, 0}, {49, 0, 23, 0}, {-3, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("ItemLevel " + std::to_string(c.itemLevel) + " TutorialGift " +
                     std::to_string(c.tutorialGift));
        GameHarness game;
        game.Start();
        Inventory& board = game.Get<Inventory>();
        game.prefs().SetInt("ItemLevel", c.itemLevel);
        game.prefs().SetInt("TutorialGift", c.tutorialGift);
        // A timed box lands in slot 1 and is picked up.
        ASSERT_TRUE(board.AddItem(55, 1));
        // Counts the box as the timer would, since AddItem leaves that to its caller.
        board.slotFull += 1;
        Lift(board, 1);
        game.Run(0.02f);

        EXPECT_EQ(BoardKinds(board), (Kinds{1, c.kind, 0, 0, 0, 0}));
        // The box is taken off the counter and its content added: 2 - 1 + 1 = 2.
        EXPECT_EQ(board.slotFull, 2);
        EXPECT_EQ(board.AirItem, 0);
        EXPECT_FALSE(board.draggedItemBool);
        EXPECT_FALSE(board.draggedItem->activeSelf());
        PrefStore& p = game.prefs();
        EXPECT_EQ(p.GetInt("55"), -1);
        // Kind 1 already had the counted starting item, so another makes 2.
        EXPECT_EQ(p.GetInt(std::to_string(c.kind)), c.kind == 1 ? 2 : 1);
        EXPECT_EQ(p.GetInt("GiftOpenNow"), 1);
        EXPECT_EQ(p.GetInt("GiftOpen"), 1);
        EXPECT_EQ(p.GetInt("TutorialGift"), c.tutorialGiftAfter);
        EXPECT_EQ(game.CountLog("sItemLevel " + std::to_string(c.itemLevel)), 1);
        // AirItem 0 matches no kind: the next frame opens nothing more.
        game.Run(0.1f);
        EXPECT_EQ(board.slotFull, 2);
    }
}

// Unlike a timed box, a video gift passes its kind on through the save: the board writes
// CacheItemID into "Buy" and another part of the game delivers it.
TEST(Inventory, OpeningAVideoGiftAsksTheShopForTheCachedKind) {
    GameHarness game;
    game.Start();
    Inventory& board = game.Get<Inventory>();
    game.prefs().SetInt("CacheItemID", 7);
    ASSERT_TRUE(board.AddItem(56, 1));
    board.slotFull += 1;
    Lift(board, 1);
    // A single frame is stepped here because the state between the request and the delivery lasts
    // only until the next one.
    game.host.Frame(GameHarness::kFrame);
    EXPECT_EQ(game.prefs().GetInt("Buy"), 7);
    EXPECT_EQ(game.prefs().GetInt("56"), -1);
    EXPECT_EQ(game.prefs().GetInt("GiftOpenNow"), 1);
    EXPECT_EQ(game.prefs().GetInt("GiftOpen"), 1);
    // The board places nothing itself; the shop takes "Buy".
    EXPECT_EQ(BoardKinds(board), (Kinds{1, 0, 0, 0, 0, 0}));
    // The box has left the counter, and nothing has replaced it yet.
    EXPECT_EQ(board.slotFull, 1);
    EXPECT_EQ(board.AirItem, 0);
    // With the shop closed, quick buy hands it over in the next fixed step.
    game.host.Frame(GameHarness::kFrame);
    // "Buy" goes back to 0 on delivery; otherwise the same item would be bought again.
    EXPECT_EQ(game.prefs().GetInt("Buy"), 0);
    EXPECT_EQ(BoardKinds(board), (Kinds{1, 7, 0, 0, 0, 0}));
    EXPECT_EQ(game.prefs().GetInt("7"), 1);
    EXPECT_EQ(board.slotFull, 2);
}

// Both objects are placed and filled by the board's frame update, so each pointer move or item
// change needs a frame before it can be checked.
TEST(Inventory, TooltipAndDraggedItemFollowThePointer) {
    GameHarness game;
    game.Start();
    Inventory& board = game.Get<Inventory>();
    const ItemDataBase& db = game.Get<ItemDataBase>();

    board.toolTipItem = db.items[3];
    board.toolTipBool = true;
    board.tooltip->SetActive(true);
    game.host.engine().PointerMove({500.0f, 815.0f});
    game.Run(0.02f);
    EXPECT_EQ(board.tooltip->GetChild(0)->GetComponent<Text>()->text, *db.items[3].itemName);
    EXPECT_EQ(board.tooltip->WorldPosition(), (Vec2{500.0f, 815.0f}));
    EXPECT_EQ(board.toolTipActive, 1);

    board.draggingItem = Item("x", 7, 2, 2, 0, 1, 7);
    board.draggedItemBool = true;
    board.draggedItem->SetActive(true);
    // Slot 0 is chosen so that the carried picture lies right on top of a slot for the hit test at
    // the end.
    const Vec2 overSlot0 = board.gameObject().GetChild(0)->WorldRect().Centre();
    game.host.engine().PointerMove(overSlot0);
    game.Run(0.02f);
    EXPECT_EQ(board.draggedItem->GetChild(0)->GetComponent<Image>()->picture, "7");
    EXPECT_EQ(board.draggedItem->WorldPosition(), overSlot0);
    EXPECT_TRUE(board.draggedItem->GetChild(1)->activeSelf());
    // The second child depends on itemValue and disappears once the value is 1.
    board.draggingItem.itemValue = 1;
    game.Run(0.02f);
    EXPECT_FALSE(board.draggedItem->GetChild(1)->activeSelf());
    // The carried picture never takes the finger from the board.
    EXPECT_EQ(game.host.engine().HitTest(overSlot0), board.gameObject().GetChild(0));
}

// Objects find each other by tag, so a missing or misplaced tag would leave a reference null at
// run time.
TEST(Inventory, SceneWiresTheTaggedObjects) {
    GameHarness game;
    game.Start();
    Scene& scene = game.scene();
    EXPECT_NE(scene.FindWithTag("MainCamera")->GetComponent<Constants>(), nullptr);
    EXPECT_NE(scene.FindWithTag("ItemDataBase")->GetComponent<ItemDataBase>(), nullptr);
    EXPECT_NE(scene.FindWithTag("ItemDataBase")->GetComponent<ItemUpgDataBase>(), nullptr);
    EXPECT_NE(scene.FindWithTag("Inventory")->GetComponent<Inventory>(), nullptr);
    for (const char* zone : {"Start", "Trash", "Finish"}) {
        ASSERT_NE(scene.FindWithTag(zone), nullptr) << zone;
        EXPECT_NE(scene.FindWithTag(zone)->GetComponent<TriggerZone>(), nullptr) << zone;
    }
    EXPECT_EQ(scene.roots().back().get(), game.Get<Inventory>().draggedItem);
    // The board can grow to fifteen slots, indexes 0 to 14, and these lists are indexed by slot.
    EXPECT_GE(game.Get<Inventory>().ButonProductId.size(), 15u);
    EXPECT_GE(game.Get<Inventory>().effects.size(), 15u);
}

}  // namespace
}  // namespace qv
