/*
 * Boots the game through a GameHarness and drives the board's side actions: slot growth, items
 * from the level system, the shop, skipping the tutorial, the air gift menu and sharing a
 * screenshot. A test seeds the PrefStore or presses a control, calls Inventory, and runs frames
 * where the work is put off. It then compares three places that must agree: the board's own
 * fields, the saved keys and the scene objects. activeSlot is the index of the last slot, so a
 * board with activeSlot 5 has six slots and six items.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "board/Inventory.h"
#include "board/InventorySlot.h"
#include "income/MoneyGiftMenu.h"
#include "platform/Button.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Text.h"
#include "state/Constants.h"
#include "support/GameHarness.h"

namespace qv {

namespace {

using testing::GameHarness;
namespace fs = std::filesystem;

// Child order is slot order, so an index into the result is the slot's number.
std::vector<std::string> SlotNames(const Inventory& board) {
    std::vector<std::string> out;
    for (const auto& slot : board.gameObject().children()) out.push_back(slot->name());
    return out;
}

TEST(BoardExpansion, LevelGiftAddsTwoSlotsAndLanePlacesOncePerLevel) {
    GameHarness game;
    game.Start();
    Inventory& board = game.Get<Inventory>();
    PrefStore& p = game.prefs();
    ASSERT_EQ(board.activeSlot, 5);

    // Levels 2 to 4 each add two slots; at level 5 the board is at its level-gift limit.
    struct Step {
        // One level's expected state after both calls: at level 2 activeSlot goes from 5 to 7,
        // which makes eight slots, and the lane holds five.
        int level, activeSlot, slotNumber, runItemLimit;
        bool gifted;
    };
    const std::vector<Step> steps = {
        {2, 7, 5, 4, true}, {3, 9, 7, 8, true}, {4, 11, 9, 12, true}, {5, 11, 9, 12, false}};
    for (const Step& s : steps) {
        SCOPED_TRACE("level " + std::to_string(s.level));
        p.SetInt("level", s.level);
        for (int call = 0; call < 2; ++call) {  // the second call at the same level adds nothing
            // Set again before each call, so the second call is not turned away merely because the
            // flag was already used up.
            board.addNewSlot = 1;
            board.NewSlot();
            // Checked after the first call only. The flag is used up even at level 5, where no
            // slot is added.
            if (call == 0) {
                EXPECT_EQ(board.addNewSlot, 0);
            }
        }
        game.Run(0.05f);
        EXPECT_EQ(board.activeSlot, s.activeSlot);
        EXPECT_EQ(p.GetInt("activeSlot"), s.activeSlot);
        EXPECT_EQ(board.slotNumber, s.slotNumber);
        EXPECT_EQ(p.GetInt("SlotNumber"), s.slotNumber);
        EXPECT_EQ(p.GetInt("RunItemLimit"), s.runItemLimit);
        // A level that gave nothing leaves its key absent, not 0. Readers of the key can then tell
        // a granted gift from a refused one.
        EXPECT_EQ(p.Get("LevelGift" + std::to_string(s.level)),
                  s.gifted ? std::optional<PrefStore::Value>(1) : std::nullopt);
        // These two are fatal on failure because GetChild below relies on a child with this index.
        ASSERT_EQ(board.items.size(), static_cast<std::size_t>(s.activeSlot + 1));
        ASSERT_EQ(board.gameObject().childCount(), s.activeSlot + 1);
        const GameObject* last = board.gameObject().GetChild(s.activeSlot);
        EXPECT_EQ(last->name(), "Slot " + std::to_string(s.activeSlot));
        EXPECT_EQ(last->GetComponent<InventorySlot>()->slotSayi, s.activeSlot);
        EXPECT_EQ(game.scene().Find("LaneInfo/RunCountText")->GetComponent<Text>()->text,
                  "0/" + std::to_string(s.slotNumber));
    }
    // The loop looks at the last slot only. This covers the first slot of level 2's pair as well.
    EXPECT_EQ(SlotNames(board)[6], "Slot 6");
    EXPECT_EQ(SlotNames(board)[7], "Slot 7");

    // Without the level system's go-ahead nothing happens.
    p.SetInt("level", 6);
    board.NewSlot();
    EXPECT_EQ(board.activeSlot, 11);

    // The new slots are saved through "activeSlot" and come back empty at the next start.
    board.AddItem(4, 1);
    // Items are saved as a count under the kind's number, here one of kind 4. The restart lays
    // that item in slot 0, wherever it stood before.
    p.SetInt("4", 1);
    game.Restart();
    EXPECT_EQ(game.Get<Inventory>().gameObject().childCount(), 12);
    EXPECT_EQ(game.Get<Inventory>().items[0].itemId, 4);
}

// Unlike the level gift, the upgrade adds a single slot and needs no addNewSlot flag. Only the
// saved slot count changes, so SlotNumber must still be 4 afterwards.
TEST(BoardExpansion, SlotUpgradeStopsAtFifteenSlotsAndLeavesTheLaneAlone) {
    GameHarness game;
    // The save hook fills the store that the start reads. With activeSlot 13 there are fourteen
    // slots, one short of the limit.
    game.save = [](PrefStore& p) {
        p.SetInt("FirstStart", 1);
        p.SetInt("activeSlot", 13);
        p.SetInt("SlotNumber", 4);
    };
    game.Start();
    Inventory& board = game.Get<Inventory>();
    board.NewSlotUpgrade();
    EXPECT_EQ(board.activeSlot, 14);
    EXPECT_EQ(game.prefs().GetInt("activeSlot"), 14);
    EXPECT_EQ(board.gameObject().GetChild(14)->name(), "Slot 14");
    EXPECT_EQ(board.items.size(), 15u);
    EXPECT_EQ(game.prefs().GetInt("SlotNumber"), 4);
    // activeSlot is already 14, so this call has to leave both the field and the scene as they
    // are.
    board.NewSlotUpgrade();
    EXPECT_EQ(board.activeSlot, 14);
    EXPECT_EQ(board.gameObject().childCount(), 15);
    // A level gift that late adds nothing either.
    game.prefs().SetInt("level", 2);
    // The flag is set and level 2 has not been granted yet, so the full board is what holds the
    // gift back. With no LevelGift2 key, the score gift for that level stays unpaid too.
    board.addNewSlot = 1;
    board.NewSlot();
    EXPECT_EQ(board.gameObject().childCount(), 15);
    EXPECT_EQ(game.prefs().Get("LevelGift2"), std::nullopt);

    // The capacity upgrade: one more lane place, shown at once.
    board.RunItemLimit();
    EXPECT_EQ(board.slotNumber, 5);
    EXPECT_EQ(game.prefs().GetInt("SlotNumber"), 5);
    EXPECT_EQ(game.scene().Find("LaneInfo/RunCountText")->GetComponent<Text>()->text, "0/5");
}

TEST(BoardSideActions, LevelSystemAddItemPlacesAndCounts) {
    GameHarness game;
    game.Start();
    Inventory& board = game.Get<Inventory>();
    // A first start already has one item on the board, so kind 6 lands in slot 1 and slotFull
    // becomes 2.
    board.LevelSystemAddItem(6);
    EXPECT_EQ(board.items[1].itemId, 6);
    EXPECT_EQ(game.prefs().GetInt("6"), 1);
    EXPECT_EQ(board.slotFull, 2);
    // A full board places nothing but still counts: the item comes at a later start.
    for (int i = 0; i < 4; ++i) board.LevelSystemAddItem(2);
    // The first item, the kind 6 and four of kind 2 fill all six slots. One more raises slotFull
    // to 7, above the number of slots, and the count of kind 6 to 2.
    board.LevelSystemAddItem(6);
    EXPECT_EQ(game.prefs().GetInt("6"), 2);
    EXPECT_EQ(board.slotFull, 7);
    EXPECT_EQ(game.prefs().GetInt("GeriCek"), 1);
    // A kind the catalogue does not hold is neither placed nor counted.
    for (int kind : {0, -2, 57}) board.LevelSystemAddItem(kind);
    EXPECT_EQ(board.slotFull, 7);
    EXPECT_EQ(game.prefs().Get("0"), std::nullopt);
    EXPECT_EQ(game.prefs().Get("57"), std::nullopt);
}

TEST(BoardSideActions, ShopPanelsOpenCloseAndSwitchFromTheirButtons) {
    GameHarness game;
    game.Start();
    game.Run(0.05f);  // the shop builds its shelves under the loading cover first
    Inventory& board = game.Get<Inventory>();
    auto shown = [](const GameObject* o) { return o->activeSelf(); };
    // Going through the scene path and the Button tests the wiring as well as the handler. The
    // ASSERT only leaves this lambda, so after a missing object the test itself carries on.
    auto press = [&](const char* path) {
        GameObject* o = game.scene().Find(path);
        ASSERT_NE(o, nullptr) << path;
        o->GetComponent<Button>()->Click();
    };
    EXPECT_FALSE(shown(board.Store));
    // Picks the upgrades tab while the shop is still closed. The check for products below then
    // shows that opening resets the tab.
    board.UpgradesButon();
    press("BottomBar/ShopButton");
    EXPECT_TRUE(shown(board.Store));
    EXPECT_TRUE(shown(board.MoneyPanel));
    EXPECT_TRUE(shown(board.Products));  // the shop opens on the products
    EXPECT_FALSE(shown(board.Upgrades));
    press("Shop/UpgradesTab");
    EXPECT_TRUE(shown(board.Upgrades));
    EXPECT_FALSE(shown(board.Products));
    press("Shop/ProductsTab");
    EXPECT_TRUE(shown(board.Products));
    EXPECT_FALSE(shown(board.Upgrades));
    press("Shop/CloseButton");
    game.Run(0.3f);  // it slides away first
    EXPECT_FALSE(shown(board.Store));
    EXPECT_FALSE(shown(board.MoneyPanel));
    // None of the presses above may fall through to the button's log line for having nothing to
    // do.
    EXPECT_EQ(game.CountLog("Button: no operation"), 0);
}

TEST(BoardSideActions, SkipTutorialEndsItAndReloadsTheGame) {
    GameHarness game;
    game.Start();
    // Cleared first, so that the 1 read below can only come from SkipTutorial.
    game.prefs().SetInt("Tutorial", 0);
    // Kept for comparing addresses only. The object goes away with the old scene, so it must not
    // be dereferenced after the reload.
    const GameObject* before = &game.Get<Inventory>().gameObject();
    game.Get<Inventory>().SkipTutorial();
    EXPECT_EQ(game.prefs().GetInt("Tutorial"), 1);
    // The key is written at once, while the new scene is looked at only after some frames.
    // Inventory has to be fetched again from then on.
    game.Run(0.05f);
    EXPECT_EQ(game.host.engine().loadedSceneName(), "game");
    EXPECT_NE(&game.Get<Inventory>().gameObject(), before);  // a fresh scene
    EXPECT_EQ(game.Get<Inventory>().items.size(), 6u);
}

TEST(BoardSideActions, AirGiftMenuOpensWithItsComponent) {
    GameHarness game;
    game.Start();
    Inventory& board = game.Get<Inventory>();
    board.AirGiftMenuOpen();
    EXPECT_TRUE(board.AirGiftMenu->activeSelf());
    // Hides the object and then disables its component, so the second opening has to restore both.
    board.AirGiftMenu->SetActive(false);
    auto* menu = board.AirGiftMenu->GetComponent<MoneyGiftMenu>();
    ASSERT_TRUE(menu);
    menu->SetEnabled(false);
    board.AirGiftMenuOpen();
    EXPECT_TRUE(board.AirGiftMenu->activeSelf());
    EXPECT_TRUE(menu->enabled());
}

// A private cache folder per test.
struct TempFolder {
    // The process id and the test's name keep parallel runs and neighbouring tests out of each
    // other's folder.
    fs::path path = fs::temp_directory_path() /
                    ("qv-share-" + std::to_string(getpid()) + "-" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an aborted run may have left, but does not create the folder. A test that needs
    // it has to make it.
    TempFolder() { fs::remove_all(path); }
    ~TempFolder() { fs::remove_all(path); }
};

TEST(BoardSideActions, ShareSendsAFreshScreenshotWithTheStoreLink) {
    // Declared before the harness, so it is destroyed after it and the folder outlasts the game.
    TempFolder cache;
    GameHarness game;
    game.host.device().SetCacheFolder(cache.path.string());
    game.Start();
    const fs::path shot = cache.path / "shared img.png";
    ASSERT_TRUE(game.host.device().EnsureCacheFolder());
    // The temporary stream closes at the end of this statement, so the stale file is complete on
    // disk. The PNG check below then proves that it was overwritten.
    std::ofstream(shot) << "an old picture";

    game.scene().Find("BottomBar/ShareButton")->GetComponent<Button>()->Click();
    EXPECT_TRUE(game.backend.share.calls.empty());  // waits for the frame to be drawn
    game.Run(0.02f);
    ASSERT_EQ(game.backend.share.calls.size(), 1u);
    const auto& call = game.backend.share.calls[0];
    EXPECT_EQ(call.filePath, shot.string());
    EXPECT_EQ(call.subject, "Quorvane");
    EXPECT_EQ(call.text, "Quorvane https://quorvane.example/store");
    EXPECT_TRUE(call.fileExisted);
    std::ifstream in(shot, std::ios::binary);
    // Starts as eight zero bytes, so a file too short to fill it fails the comparison with the PNG
    // signature.
    std::string head(8, '\0');
    in.read(head.data(), 8);
    EXPECT_EQ(head, "\x89PNG\r\n\x1a\n");

    // The link is a setting of the scene's.
    game.Get<Constants>().storePageLink = "https://example.org/q";
    game.Get<Inventory>().ClickShareSS();
    game.Run(0.02f);
    ASSERT_EQ(game.backend.share.calls.size(), 2u);
    EXPECT_EQ(game.backend.share.calls[1].text, "Quorvane https://example.org/q");
}

TEST(BoardSideActions, FailedCaptureOrFileIsLoggedAndTheGameGoesOn) {
    TempFolder cache;
    GameHarness game;
    game.Start();
    Inventory& board = game.Get<Inventory>();

    // First failure: there is no picture at all. It must give one log line and no share call.
    game.backend.captureFails = true;
    board.ClickShareSS();
    game.Run(0.05f);
    EXPECT_TRUE(game.backend.share.calls.empty());
    EXPECT_EQ(game.CountLog("the screen could not be captured"), 1);

    // A cache folder that cannot be made: a plain file stands where it should be.
    game.backend.captureFails = false;
    fs::create_directories(cache.path);
    std::ofstream(cache.path / "file") << "x";
    // The parent of this path is a regular file, so the folder cannot be created and the captured
    // picture has nowhere to go.
    game.host.device().SetCacheFolder((cache.path / "file" / "cache").string());
    board.ClickShareSS();
    game.Run(0.05f);
    EXPECT_TRUE(game.backend.share.calls.empty());
    EXPECT_EQ(game.CountLog("the screenshot could not be written"), 1);

    // The board still works.
    board.AddItem(3, 1);
    // Slot 0 holds the first item, so kind 3 goes to slot 1 as it would had no share failed.
    game.Run(0.05f);
    EXPECT_EQ(board.items[1].itemId, 3);
}

}  // namespace
}  // namespace qv
