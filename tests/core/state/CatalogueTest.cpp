#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "board/Inventory.h"
#include "income/ItemValue.h"
#include "state/Constants.h"
#include "state/ItemDataBase.h"
#include "support/GameHarness.h"

namespace qv {
namespace {

using testing::GameHarness;

TEST(Catalogue, IsBuiltFromTheGameTables) {
    GameHarness game;
    game.Start();
    const ItemDataBase& db = game.Get<ItemDataBase>();
    const Constants& s = game.Get<Constants>();

    // Entry 0 plus kinds 1 to 56. It has to hold before going on, as the loop below indexes up to
    // 56.
    ASSERT_EQ(db.items.size(), 57u);
    // Entry 0 has an empty but present name, so it never reads as an empty slot.
    ASSERT_TRUE(db.items[0].itemName.has_value());
    EXPECT_EQ(*db.items[0].itemName, "");
    EXPECT_EQ(db.items[0].itemId, 0);
    // Element 0 of every per-kind array is the count line itself.
    EXPECT_EQ(db.productsNames[0], "57");
    EXPECT_EQ(db.price[0], 57);
    EXPECT_FLOAT_EQ(db.speed[0], 57.0f);
    for (int k = 1; k < 57; ++k) {
        const Item& item = db.items[static_cast<std::size_t>(k)];
        SCOPED_TRACE(k);
        EXPECT_EQ(item.itemId, k);
        EXPECT_EQ(item.itemLevel, k);
        EXPECT_EQ(item.itemValue, 1);
        EXPECT_EQ(item.itemMaxStack, 2);
        EXPECT_EQ(item.itemEarning, 1);
        // The price goes into itemExp, while itemValue and itemEarning are 1 for every kind; what
        // a kind really earns is held by ItemValue.
        EXPECT_EQ(item.itemExp, db.price[static_cast<std::size_t>(k)]);
        EXPECT_EQ(item.itemImage, std::to_string(k));
        EXPECT_EQ(item.itemName, db.productsNames[static_cast<std::size_t>(k)]);
        // The same for every item: the speeds read from the table stay in db.speed and are not
        // copied here.
        EXPECT_FLOAT_EQ(item.itemSpeed, 2.0f);
    }
    // Pins rows by position, since a line added to or dropped from the table would shift every
    // kind after it.
    EXPECT_EQ(db.items[51].itemName, "Backgrounds");
    EXPECT_EQ(db.items[54].itemName, "RunItemLimit");
    EXPECT_EQ(s.totalItem, 55);
    EXPECT_EQ(s.videoGiftNumber, 56);
    // The count is also written to the prefs, and only once the names could be read; the case with
    // missing names below finds the key unset.
    EXPECT_EQ(game.prefs().GetInt("Products"), db.products);
    EXPECT_GT(db.products, 5);  // quick buy presses product tiles 1 to 5
    // The upgrade shelf's first id (config line 13) must not be a product.
    EXPECT_LE(db.products, std::stoi(Constants::textArray.at(13)));
    // Pictures exist for every catalogue entry.
    for (int k = 0; k < 57; ++k) EXPECT_TRUE(game.host.resources().HasPicture(std::to_string(k)));
    // The config's final newline gives it a last empty line.
    ASSERT_FALSE(Constants::textArray.empty());
    EXPECT_EQ(Constants::textArray.back(), "");
    // No reader reported a failure. This counts for totalItem and videoGiftNumber too, as 55 and
    // 56 are also what Constants holds when it cannot read them.
    EXPECT_EQ(game.CountLog("textFiles/"), 0);
}

// Carriage returns stay in text values and do no harm to numbers; a count of N gives kinds
// 1 to N-1, and the final newline's empty line is not a kind.
TEST(Catalogue, TableReadingRules) {
    GameHarness game(1080, [](Resources& r) {
        r.AddText("textFiles/itemName", "4\r\nAlpha\r\nBeta\r\nGamma\r\n");
        r.AddText("textFiles/itemPrice", "4\r\n10\r\n20\r\n30\r\n");
        r.AddText("textFiles/itemSpeed", "4\r\n1.5\r\n2\r\n-.5\r\n");
        std::string config;
        for (const char* line : {"a", "idA", "b", "idB", "money", "300", "total", "3", "video", "2",
                                 "link", "http://127.0.0.1:1/", "up", "1", "upEnd", "3"})
            config += std::string(line) + "\r\n";
        r.AddText("textFiles/config", config);
    });
    game.Start();
    const ItemDataBase& db = game.Get<ItemDataBase>();
    ASSERT_EQ(db.items.size(), 4u);
    // The count line is kept as text like the names, so it has its carriage return as well.
    EXPECT_EQ(db.productsNames, (std::vector<std::string>{"4\r", "Alpha\r", "Beta\r", "Gamma\r"}));
    EXPECT_EQ(db.items[3].itemName, "Gamma\r");
    EXPECT_EQ(db.price, (std::vector<std::int64_t>{4, 10, 20, 30}));
    // A number needs no digit before its point: "-.5" followed by a carriage return reads as -0.5.
    EXPECT_EQ(db.speed, (std::vector<float>{4.0f, 1.5f, 2.0f, -0.5f}));
    // The array is static and holds the raw lines of one table at a time: the count, three kinds
    // and the empty last line make five.
    EXPECT_EQ(ItemDataBase::textArray.size(), 5u);  // the last table read: itemSpeed

    EXPECT_EQ(game.Get<Constants>().totalItem, 3);
    EXPECT_EQ(game.Get<Constants>().videoGiftNumber, 2);
    // Money is handled as text, so the carriage return travels from the config into firstMoney and
    // on into the saved value.
    EXPECT_EQ(game.Get<Inventory>().firstMoney, "300\r");
    EXPECT_EQ(game.prefs().GetString("Money"), "300\r");
    EXPECT_EQ(game.CountLog("textFiles/"), 0);
}

// One damaged start: damage changes the resources before the game reads them, and check looks at
// what the readers left behind.
struct BadTable {
    const char* name;
    std::function<void(Resources&)> damage;
    std::vector<std::string> logLines;  // exactly these failure lines, each once
    std::function<void(GameHarness&)> check;
};

// A 57-line price table whose line `bad` is not a number.
std::string PricesWithBadLine(int bad) {
    std::string out = "57\n";
    for (int k = 1; k < 57; ++k) out += (k == bad ? "12x" : std::to_string(k * 10)) + "\n";
    return out;
}

// Every bad table stops its reader at the failing line with one log line, and the game still
// starts with its six-slot board.
TEST(Catalogue, BadTablesStopTheirReaderAndTheGameStillStarts) {
    const std::vector<BadTable> cases = {
        {"names missing",
         [](Resources& r) { r.RemoveText("textFiles/itemName"); },
         {"ItemDataBase: textFiles/itemName is missing"},
         [](GameHarness& g) {
             EXPECT_TRUE(g.Get<ItemDataBase>().items.empty());
             EXPECT_EQ(g.prefs().Get("Products"), std::nullopt);
         }},
        {"names count negative",
         [](Resources& r) { r.AddText("textFiles/itemName", "-5\n"); },
         {"ItemDataBase: textFiles/itemName line 0 is not a count: -5"},
         [](GameHarness& g) { EXPECT_TRUE(g.Get<ItemDataBase>().productsNames.empty()); }},
        {"names count beyond the table",
         [](Resources& r) { r.AddText("textFiles/itemName", "2000000000\nA\nB"); },
         {"ItemDataBase: textFiles/itemName line 3 is missing (the table has 3 lines)"},
         [](GameHarness& g) { EXPECT_EQ(g.Get<ItemDataBase>().productsNames.size(), 3u); }},
        {"prices short",
         [](Resources& r) { r.AddText("textFiles/itemPrice", "57\n100\n181"); },
         {"ItemDataBase: textFiles/itemPrice line 3 is missing (the table has 3 lines)"},
         [](GameHarness& g) {
             // The lines before the gap are kept, but items are built only after the prices have
             // been read in full, so there are none.
             EXPECT_EQ(g.Get<ItemDataBase>().price, (std::vector<std::int64_t>{57, 100, 181}));
             EXPECT_TRUE(g.Get<ItemDataBase>().items.empty());
         }},
        {"price not a number",
         [](Resources& r) { r.AddText("textFiles/itemPrice", PricesWithBadLine(12)); },
         {"ItemDataBase: textFiles/itemPrice line 12 is not a number"},
         [](GameHarness& g) { EXPECT_EQ(g.Get<ItemDataBase>().price.size(), 12u); }},
        {"price count below the names",
         [](Resources& r) { r.AddText("textFiles/itemPrice", "3\n100\n181\n"); },
         {"ItemDataBase: textFiles/itemPrice has no price for kind 3"},
         [](GameHarness& g) { EXPECT_EQ(g.Get<ItemDataBase>().items.size(), 3u); }},
        {"speeds missing",
         [](Resources& r) { r.RemoveText("textFiles/itemSpeed"); },
         {"ItemDataBase: textFiles/itemSpeed is missing"},
         [](GameHarness& g) {
             // Prices come before speeds, so all 57 are in place when the speeds fail.
             EXPECT_TRUE(g.Get<ItemDataBase>().speed.empty());
             EXPECT_EQ(g.Get<ItemDataBase>().price.size(), 57u);
         }},
        {"config missing",
         [](Resources& r) { r.RemoveText("textFiles/config"); },
         {"Constants: textFiles/config is missing", "Inventory: textFiles/config is missing",
          "AdsManager: textFiles/config is missing", "ShopUpgInv: textFiles/config is missing"},
         [](GameHarness& g) {
             EXPECT_EQ(g.Get<Constants>().totalItem, 55);
             EXPECT_EQ(g.Get<Inventory>().firstMoney, "");
             // Money is saved as an empty string rather than left unset, unlike Products when the
             // names are missing.
             EXPECT_EQ(g.prefs().Get("Money"), PrefStore::Value(std::string()));
             // The catalogue is fine, so the first item is still placed.
             EXPECT_EQ(g.Get<Inventory>().items[0].itemId, 1);
         }},
        {"config line 7 not a number",
         [](Resources& r) {
             r.AddText("textFiles/config", "a\nb\nc\nd\ne\n300\ng\nmany\ni\n44\n");
         },
         {"Constants: textFiles/config line 7 is not a number",
          "ShopUpgInv: textFiles/config line 13 is missing (the table has 11 lines)"},
         [](GameHarness& g) {
             EXPECT_EQ(g.Get<Constants>().totalItem, 55);
             EXPECT_EQ(g.Get<Constants>().videoGiftNumber, 56);  // creation stopped before it
             EXPECT_EQ(g.Get<Inventory>().firstMoney, "300");
         }},
        {"config too short for money",
         [](Resources& r) { r.AddText("textFiles/config", "a\nb\nc"); },
         {"Constants: textFiles/config line 7 is missing (the table has 3 lines)",
          "Inventory: textFiles/config line 5 is missing (the table has 3 lines)",
          "AdsManager: textFiles/config line 3 is missing (the table has 3 lines)",
          "ShopUpgInv: textFiles/config line 13 is missing (the table has 3 lines)"},
         [](GameHarness& g) { EXPECT_EQ(g.Get<Inventory>().firstMoney, ""); }},
    };
    for (const BadTable& c : cases) {
        SCOPED_TRACE(c.name);
        GameHarness game(1080, c.damage);
        game.Start();
        game.Run(0.5f);
        // The total catches a failure line that the case does not list; the loop after it then
        // finds each listed line exactly once.
        EXPECT_EQ(game.CountLog("textFiles/"), static_cast<int>(c.logLines.size()));
        for (const std::string& line : c.logLines) EXPECT_EQ(game.CountLog(line), 1) << line;
        EXPECT_EQ(game.Get<Inventory>().items.size(), 6u);
        c.check(game);
    }
}

TEST(Catalogue, WarningShowsForTwoAndAHalfSeconds) {
    GameHarness game;
    game.Start();
    ItemDataBase& db = game.Get<ItemDataBase>();
    ASSERT_NE(db.warning, nullptr);
    EXPECT_FALSE(db.warning->activeSelf());
    db.Warning();
    EXPECT_TRUE(db.warning->activeSelf());
    // The two runs bracket the limit: still shown at 2.4 s, gone by 2.6 s.
    game.Run(2.4f);
    EXPECT_TRUE(db.warning->activeSelf());
    game.Run(0.2f);
    EXPECT_FALSE(db.warning->activeSelf());
}

}  // namespace
}  // namespace qv
