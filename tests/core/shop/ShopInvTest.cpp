/*
 * Checks the shop's two shelves: which tiles they build from the catalogue, which offers are
 * unlocked, where the advert button appears and what a locked offer says. Each test writes a save,
 * starts the game and opens the shop, then reads the tiles. Progress reaches the shelves through
 * the "UpgradeLevel" preference, and a bought kind travels to the board through "Buy", so tests
 * can drive both by writing those keys and running frames.
 */
#include "shop/ShopInv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ShopTestSupport.h"
#include "platform/Image.h"
#include "platform/Scene.h"
#include "platform/Text.h"
#include "shop/ShopSlotController.h"
#include "state/ItemDataBase.h"

namespace qv {
namespace {

using testing::GameHarness;
using testing::Offer;
using testing::OpenShop;
using testing::ShopSave;

// Leaves out children already marked as destroyed, so the list holds the tiles that remain in use
// even if the shelf still counts the others.
std::vector<int> TileNumbers(GameObject& shelf) {
    std::vector<int> numbers;
    for (int i = 0; i < shelf.childCount(); ++i) {
        GameObject* tile = shelf.GetChild(i);
        if (!tile->destroyed()) numbers.push_back(tile->GetComponent<ShopSlot>()->slotSayi);
    }
    return numbers;
}

// Both ends are included: Range(51, 54) gives four numbers. A start above the end gives an empty
// list.
std::vector<int> Range(int from, int to) {
    std::vector<int> v;
    for (int i = from; i <= to; ++i) v.push_back(i);
    return v;
}

TEST(ShopShelves, TilesForTheProductsAndTheUpgrades) {
    struct Case {
        const char* what;
        std::function<void(Resources&)> tables;
        std::vector<int> products;
    };
    // The game's catalogue: 57 lines, 51 products, so tiles 51 to 57 go; a catalogue of 41
    // lines keeps them all.
    const std::vector<Case> cases = {
        {"the game's catalogue", {}, Range(1, 50)},
        {"a catalogue of 40 names",
         [](Resources& r) {
             // The first line of each table is its line count, and that line counts itself: 40
             // names and the heading make 41. The three tables must agree, since one kind takes
             // its name, price and speed from the same line of each.
             std::string names = "41\n", prices = "41\n", speeds = "41\n";
             for (int k = 1; k <= 40; ++k) {
                 names += "Kind " + std::to_string(k) + "\n";
                 prices += std::to_string(100 * k) + "\n";
                 speeds += "1\n";
             }
             r.AddText("textFiles/itemName", names);
             r.AddText("textFiles/itemPrice", prices);
             r.AddText("textFiles/itemSpeed", speeds);
         },
         Range(1, 41)},  // n = 41 lines: the last tile has no item to show
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameHarness game(1080, c.tables);
        game.save = ShopSave("100");
        game.Start();
        OpenShop(game);
        GameObject& shelf = *game.scene().Find("Shop/ShopProductLimit/ShopBg");
        // Tile 0 went in the first frame; the shelf told quick buy, which hid the panel.
        EXPECT_EQ(TileNumbers(shelf), c.products);
        // The value 2 marks the end of the shelf's set-up, after tile 0 has gone and the panel has
        // been hidden once.
        EXPECT_EQ(shelf.GetComponent<ShopInv>()->senkControl, 2);
        EXPECT_EQ(TileNumbers(*game.scene().Find("Shop/ShopUpgradeLimit/ShopUpgBg")),
                  Range(51, 54));
        // An upgrade tile shows the product shelf's item of its number, when there is one.
        const Item* line = Offer(game, 52, true)->item;
        if (c.products.size() == 50) {
            ASSERT_NE(line, nullptr);
            EXPECT_EQ(line->itemName, "Line");
        } else {
            EXPECT_EQ(line, nullptr);
        }
    }
}

// Writing the key stands in for a purchase. One frame must clear it, raise the count kept under
// the kind's number and place the item at index 1, making two filled slots.
TEST(ShopShelves, ABoughtKindReachesTheBoardInTheSameFrame) {
    GameHarness game;
    game.save = ShopSave("100");
    game.Start();
    OpenShop(game);
    game.prefs().SetInt("Buy", 7);
    game.host.Frame(GameHarness::kFrame);
    EXPECT_EQ(game.prefs().GetInt("Buy"), 0);
    EXPECT_EQ(game.prefs().GetInt("7"), 1);
    EXPECT_EQ(game.Get<Inventory>().items[1].itemId, 7);
    EXPECT_EQ(game.Get<Inventory>().slotFull, 2);
}

TEST(ShopShelves, OffersOpenWithProgressAndTheAdvertSitsOnTheBestOne) {
    struct Case {
        int upgradeLevel, buttonAds;
        std::vector<int> unlocked;  // among kinds 1 to 6
        int advert;                 // the tile showing the advert button, 0 for none
    };
    // Kinds up to the level less 3 are open: level 2 opens none, 4 opens kind 1, and 6 opens kinds
    // 1 to 3. With "ButtonAds" at 1 the advert goes to the highest open kind, 6 - 3 = 3.
    for (const Case& c : {Case{2, 1, {}, 0}, Case{4, 0, {1}, 0}, Case{6, 1, {1, 2, 3}, 3},
                          Case{6, 0, {1, 2, 3}, 0}}) {
        SCOPED_TRACE("UpgradeLevel " + std::to_string(c.upgradeLevel));
        GameHarness game;
        game.save = ShopSave("100", [&c](PrefStore& p) {
            p.SetInt("UpgradeLevel", c.upgradeLevel);
            p.SetInt("ItemLevel", c.upgradeLevel);
            p.SetInt("ButtonAds", c.buttonAds);
        });
        game.Start();
        OpenShop(game);
        std::vector<int> unlocked;
        int advert = 0;
        for (int k = 1; k <= 6; ++k) {
            ShopSlot& offer = *Offer(game, k);
            if (!offer.Lock->gameObject().activeSelf()) unlocked.push_back(k);
            EXPECT_EQ(offer.enabled(), !offer.Lock->gameObject().activeSelf()) << k;
            // A later match replaces an earlier one, so advert ends as the highest tile showing
            // the button.
            if (offer.buttonAds->gameObject().activeSelf()) advert = k;
        }
        EXPECT_EQ(unlocked, c.unlocked);
        EXPECT_EQ(advert, c.advert);
        // Upgrades are never locked.
        EXPECT_FALSE(Offer(game, 51, true)->Lock->gameObject().activeSelf());
    }

    // The advert rule looks only at the number: with u - 3 = 51 the first upgrade shows it.
    GameHarness game;
    game.save = ShopSave("100", [](PrefStore& p) {
        p.SetInt("UpgradeLevel", 54);
        p.SetInt("ItemLevel", 54);
        p.SetInt("ButtonAds", 1);
    });
    game.Start();
    OpenShop(game);
    EXPECT_TRUE(Offer(game, 51, true)->buttonAds->gameObject().activeSelf());
}

// A locked offer says, in the names the board shows, which merge opens it; and that merge
// does open it.
TEST(ShopShelves, ALockedOfferNamesTheMergeThatOpensIt) {
    GameHarness game;
    game.save = ShopSave("100", [](PrefStore& p) {
        p.SetInt("UpgradeLevel", 3);
        p.SetInt("ItemLevel", 3);
    });
    game.Start();
    OpenShop(game);
    const auto* catalogue = &game.Get<ItemDataBase>();
    struct Case {
        int kind;
        const char* caption;
    };
    // The caption names the kind three above the offer, so kind 1 needs kind 4 and kind 47 needs
    // kind 50. Kind 48 would need 51, which is no product, and gets the fixed text instead. The
    // article follows the name, as in "an Armoured Rhino".
    for (const Case& c :
         {Case{1, "Merge a Shaggy Mammoth to unlock"},
          Case{14, "Merge an Armoured Rhino to unlock"},
          Case{47, "Merge a Lumen Lightspeed Craft to unlock"}, Case{48, "Found only by merging"}})
        EXPECT_EQ(ShopSlotController::UnlockCaption(catalogue, c.kind), c.caption) << c.kind;
    ShopSlot& snail = *Offer(game, 1);
    EXPECT_TRUE(snail.Lock->gameObject().activeSelf());
    EXPECT_EQ(snail.gameObject().GetComponent<ShopSlotController>()->unlockText->text,
              "Merge a Shaggy Mammoth to unlock");
    // Level 4 opens kind 1, since 4 - 3 = 1; at level 3 the result was 0 and nothing was open.
    game.prefs().SetInt("UpgradeLevel", 4);  // what merging two of kind 4 leads to
    game.Run(0.1f);
    EXPECT_FALSE(snail.Lock->gameObject().activeSelf());
}

TEST(ShopShelves, SkillsAndTileTemplates) {
    GameHarness game;
    game.Start();
    OpenShop(game);
    ShopInv& shelf = game.Get<ShopInv>();
    PrefStore& p = game.prefs();
    shelf.Skills("Slot");
    shelf.Skills("Slot");
    shelf.Skills("Backgrounds");
    shelf.Skills("Backgrounds");
    shelf.Skills("Money");
    EXPECT_EQ(p.GetInt("Slot"), 2);
    EXPECT_EQ(p.GetInt("Backgrounds"), 2);
    // Compared as a stored value, type included: money is kept as text, so a number 300 would
    // fail.
    EXPECT_EQ(p.Get("Money"), PrefStore::Value(std::string("300")));

    // Holds a pointer to a member, so each row names the template field and the check reads it
    // from the same shelf that made the choice.
    struct Width {
        int pixels;
        const Template* ShopInv::*expected;
    };
    // The choice does not simply grow with the width: 1000 and 1400 both take slot2K while 1200
    // between them takes slot. The pair 999 and 1000 pins down the first boundary.
    for (const Width& w : {Width{999, &ShopInv::slot720}, Width{1000, &ShopInv::slot2K},
                           Width{1200, &ShopInv::slot}, Width{1400, &ShopInv::slot2K}}) {
        SCOPED_TRACE(w.pixels);
        GameHarness sized(w.pixels);
        sized.Start();
        OpenShop(sized);
        const ShopInv& products = sized.Get<ShopInv>();
        EXPECT_EQ(products.selectSlot, products.*w.expected);
    }
}

}  // namespace
}  // namespace qv
