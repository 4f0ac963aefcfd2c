/*
 * Checks what a shop tile charges, what it shows next and when it refuses. A purchase reads the
 * price label, takes the money, saves the next price or a purchase count under the item's name,
 * and leaves the kind in "Buy" or the upgrade's name in "UpgradeCompleted" for a later frame.
 * Tests therefore check money and saved keys right after Buy, but run a short time before reading
 * the label or the board. Small and large prices follow different rules, so both are traced.
 */
#include "shop/ShopSlot.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "ShopTestSupport.h"
#include "platform/NumberText.h"
#include "platform/Text.h"
#include "state/ItemDataBase.h"

namespace qv {
namespace {

using testing::GameHarness;
using testing::MoneyOf;
using testing::Offer;
using testing::OpenShop;
using testing::ShopSave;

// The label is brought up to date by running frames, so right after Buy it may still show the
// price just paid.
std::string Shown(ShopSlot& offer) {
    return offer.itemExp->text;
}

TEST(ShopSlot, SmallPricesRiseByAFifthThenByOne) {
    // Kind 3 costs 327 from the catalogue; kind 1 100.
    GameHarness game;
    game.save = ShopSave("1000");
    game.Start();
    OpenShop(game);
    ShopSlot& hedgehog = *Offer(game, 3);
    ShopSlot& snail = *Offer(game, 1);
    PrefStore& p = game.prefs();
    EXPECT_EQ(Shown(hedgehog), "327");

    hedgehog.Buy();
    EXPECT_EQ(MoneyOf(game), 1000 - 327);
    // The first purchase adds a tenth twice, rounded down: 327 / 10 = 32, so the next price is 327
    // + 64 = 391. Later ones add 1, giving 392.
    EXPECT_EQ(p.GetInt("Bramble Hedgehog"), 327 + 2 * 32);
    game.Run(0.05f);
    EXPECT_EQ(p.GetInt("Buy"), 0);  // handed to the board in that frame
    EXPECT_EQ(p.GetInt("3"), 1);
    EXPECT_EQ(Shown(hedgehog), "391");
    hedgehog.Buy();
    EXPECT_EQ(MoneyOf(game), 1000 - 327 - 391);
    EXPECT_EQ(p.GetInt("Bramble Hedgehog"), 392);

    // Kind 1: the first purchase adds 2.
    snail.Buy();
    EXPECT_EQ(p.GetInt("Dewdrop Snail"), 102);
    game.Run(0.05f);
    snail.Buy();
    EXPECT_EQ(p.GetInt("Dewdrop Snail"), 103);
    EXPECT_EQ(MoneyOf(game), 1000 - 327 - 391 - 100 - 102);
    // The quick-buy price follows kind 1 and is kept as text.
    EXPECT_EQ(p.GetString("buyFastItemMoney"), "103");

    // A stored price below 10: the next one is the kind's board count + C + 6.
    p.SetInt("Bramble Hedgehog", 5);
    game.Run(0.05f);
    // Read before Buy, because the formula uses the count as it stands then and the hand-off
    // changes it afterwards.
    const int onBoard = p.GetInt("3");
    hedgehog.Buy();
    EXPECT_EQ(MoneyOf(game), 1000 - 327 - 391 - 100 - 102 - 5);
    EXPECT_EQ(p.GetInt("Bramble Hedgehog"), onBoard + 327 + 6);
}

TEST(ShopSlot, LargePricesCountPurchasesAndSurviveARestart) {
    // Kind 26 costs 170,000,000: first C, then C, then C + 20 % of C per further purchase.
    constexpr std::int64_t c = 170'000'000;
    GameHarness game;
    game.save = ShopSave("10000000000");
    game.Start();
    OpenShop(game);
    PrefStore& p = game.prefs();
    const std::string name = game.Get<ItemDataBase>().items[26].itemName.value();
    // Kept in step with the saved money by subtracting each expected charge, so one wrong charge
    // fails at the step where it happens.
    std::int64_t money = 10'000'000'000;
    struct Step {
        std::int64_t charged, shownAfter;
        int count;
    };
    // The first two purchases cost 170,000,000 each. After the second the label shows 170,000,000
    // + 20 * 1,700,000 = 204,000,000.
    for (const Step& s : {Step{c, c, 1}, Step{c, c + 20 * (c / 100), 2}}) {
        Offer(game, 26)->Buy();
        money -= s.charged;
        EXPECT_EQ(MoneyOf(game), money);
        // For a large price the name's key stays at 1 and no longer holds a price; the "BuyNumber"
        // key does the counting.
        EXPECT_EQ(p.GetInt(name), 1);
        EXPECT_EQ(p.GetInt(name + "BuyNumber"), s.count);
        game.Run(0.05f);
        EXPECT_EQ(Shown(*Offer(game, 26)), std::to_string(s.shownAfter));
    }
    // A restart forgets the tile's own next price; the count gives the same charge.
    game.Restart();
    OpenShop(game);
    Offer(game, 26)->Buy();
    money -= c + 20 * (c / 100);
    EXPECT_EQ(MoneyOf(game), money);
    game.Run(0.05f);
    // With three purchases counted, the surcharge is twice 20 %: 170,000,000 + 68,000,000 =
    // 238,000,000.
    EXPECT_EQ(Shown(*Offer(game, 26)), std::to_string(c + 40 * (c / 100)));
    EXPECT_EQ(game.prefs().GetInt(name + "BuyNumber"), 3);

    // A small price that has grown into the band from 100,000,000 to 200,000,000 is sold
    // once more at the catalogue price, and counted from then on.
    game.prefs().SetInt("Bramble Hedgehog", 150'000'000);
    game.Run(0.05f);
    ASSERT_EQ(Shown(*Offer(game, 3)), "150000000");
    Offer(game, 3)->Buy();
    money -= 327;
    EXPECT_EQ(MoneyOf(game), money);
    EXPECT_EQ(game.prefs().GetInt("Bramble Hedgehog"), 1);
    EXPECT_EQ(game.prefs().GetInt("Bramble HedgehogBuyNumber"), 1);
}

TEST(ShopSlot, ShortMoneyAndAFullBoard) {
    struct Case {
        const char* what;
        std::string money;
        std::function<void(PrefStore&)> save;
        bool warning;
    };
    // Each sum is one short of the price: 326 against 327, and 390 against the stored 391. A first
    // purchase that fails shows the warning, while a repeat purchase is refused silently. On the
    // full board money is plentiful, so only the six items can be the reason.
    const std::vector<Case> cases = {
        {"first purchase short of money", "326", {}, true},
        {"repeat purchase short of money", "390",
         [](PrefStore& p) { p.SetInt("Bramble Hedgehog", 391); }, false},
        {"full board", "100000", [](PrefStore& p) { p.SetInt("1", 6); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameHarness game;
        game.save = ShopSave(c.money, c.save);
        game.Start();
        OpenShop(game);
        // No frame runs between the two snapshots, so a single key written by the refused purchase
        // makes them differ.
        const auto before = game.prefs().Snapshot();
        Offer(game, 3)->Buy();
        EXPECT_EQ(game.prefs().Snapshot(), before);
        EXPECT_EQ(game.Get<ItemDataBase>().warning->activeSelf(), c.warning);
    }

    // The advert button asks for the free item, except on a full board.
    for (bool full : {false, true}) {
        SCOPED_TRACE(full ? "advert on a full board" : "advert");
        GameHarness game;
        game.save = ShopSave("0", [full](PrefStore& p) { p.SetInt("1", full ? 6 : 1); });
        game.Start();
        OpenShop(game);
        // Money is "0", so the advert path cannot depend on the price. It stores kind 3 in
        // "CacheItemID" for the later gift and raises the request keys; on a full board all of
        // them keep their idle values.
        Offer(game, 3)->ButtonAds();
        PrefStore& p = game.prefs();
        EXPECT_EQ(p.GetInt("AdsLoading"), full ? 0 : 1);
        EXPECT_EQ(p.GetInt("CacheItemID"), full ? 0 : 3);
        EXPECT_EQ(p.GetInt("GelenReklamIstegi"), full ? -1 : 2);  // -1: none, from the loader
        EXPECT_EQ(p.GetInt("OdulVer"), full ? 0 : 1);
        EXPECT_EQ(game.Get<ItemDataBase>().warning->activeSelf(), full);
    }
}

TEST(ShopSlot, UpgradesAreChargedTheirPriceWhileEligible) {
    struct Case {
        const char* name;
        int kind;
        std::function<void(PrefStore&)> save;
        bool bought;
    };
    // Each pair sits on either side of a limit: 13 active slots allow another and 14 do not, and
    // the lane limit stops at 15. Background indices start at 0, so 18 is the nineteenth look and
    // 19 the twentieth.
    const std::vector<Case> cases = {
        {"Slot", 53, [](PrefStore& p) { p.SetInt("activeSlot", 13); }, true},
        {"Slot", 53, [](PrefStore& p) { p.SetInt("activeSlot", 14); }, false},
        {"RunItemLimit", 54, [](PrefStore& p) { p.SetInt("SlotNumber", 14); }, true},
        {"RunItemLimit", 54, [](PrefStore& p) { p.SetInt("SlotNumber", 15); }, false},
        // Twenty track looks: the nineteenth shown leaves one to show, the twentieth none.
        {"Backgrounds", 51, [](PrefStore& p) { p.SetInt("Background", 18); }, true},
        {"Backgrounds", 51, [](PrefStore& p) { p.SetInt("Background", 19); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.bought ? " eligible" : " not eligible"));
        GameHarness game;
        game.save = ShopSave("1000000000", c.save);
        game.Start();
        OpenShop(game);
        ShopSlot& offer = *Offer(game, c.kind, true);
        const std::int64_t price = game.Get<ItemDataBase>().items[c.kind].itemExp;
        offer.Buy();
        EXPECT_EQ(MoneyOf(game), c.bought ? 1'000'000'000 - price : 1'000'000'000);
        // Read before another frame runs, while the name is still waiting to be applied.
        EXPECT_EQ(game.prefs().GetString("UpgradeCompleted"), c.bought ? c.name : " ");
        EXPECT_EQ(game.prefs().GetInt(c.name), 0);  // 7 times 0
    }

    // Bought twice, an upgrade costs its catalogue price both times.
    GameHarness game;
    game.save = ShopSave("100000000");
    game.Start();
    OpenShop(game);
    Offer(game, 53, true)->Buy();
    // Lets the first "Slot" be applied before the second is bought, since the key holds one name.
    // Five slots become seven.
    game.Run(0.05f);
    Offer(game, 53, true)->Buy();
    EXPECT_EQ(MoneyOf(game), 100'000'000 - 2 * 2'000'000);
    game.Run(0.05f);
    EXPECT_EQ(game.Get<Inventory>().activeSlot, 7);
}

TEST(ShopSlot, PricesStayInsideSixtyFourBits) {
    GameHarness game;
    game.save = ShopSave("9223372036854775807");
    game.Start();
    OpenShop(game);
    const auto& catalogue = game.Get<ItemDataBase>().items;
    PrefStore& p = game.prefs();
    // A thousand purchases of every product: the shown price is still a positive number.
    for (int kind = 1; kind <= 50; ++kind) {
        const std::string name = catalogue[kind].itemName.value();
        // Sets up both price rules. Below 100,000,000 the key holds a price, here the catalogue
        // price plus 1,000; from there on it holds 1 and the count decides the price.
        p.SetInt(name, catalogue[kind].itemExp < 100'000'000 ? 1'000 + catalogue[kind].itemExp : 1);
        p.SetInt(name + "BuyNumber", 1'000);
    }
    game.Run(0.05f);
    for (int kind = 1; kind <= 50; ++kind) {
        std::int64_t shown = 0;
        ASSERT_TRUE(ParseInt64(Shown(*Offer(game, kind)), shown)) << kind;
        EXPECT_GT(shown, 0) << kind;
    }
    // A count no purse could pay for stops at the 64-bit limit instead of wrapping round.
    const std::string top = catalogue[50].itemName.value();
    p.SetInt(top + "BuyNumber", std::numeric_limits<std::int32_t>::max());
    // Far too little for the capped price, so the attempt must leave both the money and "Buy"
    // untouched.
    p.SetString("Money", "1000");
    game.Run(0.05f);
    EXPECT_EQ(Shown(*Offer(game, 50)), "9223372036854775807");
    Offer(game, 50)->Buy();
    EXPECT_EQ(MoneyOf(game), 1000);
    EXPECT_EQ(p.GetInt("Buy"), 0);
}

TEST(ShopSlot, DamagedSavesBuyNothingTheRulesDoNotAllow) {
    struct Case {
        const char* what;
        std::function<void(PrefStore&)> save;
        std::string line;  // the log names the key
        std::int64_t moneyAfter;
    };
    // A stored -40 blocks the purchase. A value of the wrong type reads as 0, which means never
    // bought, so the catalogue price of 327 is charged. With a negative count the stored 1 is
    // taken as the price, leaving 499.
    const std::vector<Case> cases = {
        {"negative stored price", [](PrefStore& p) { p.SetInt("Bramble Hedgehog", -40); },
         "ShopSlot: saved \"Bramble Hedgehog\" is not a price or count; read as -40", 500},
        {"stored price of the wrong type",
         [](PrefStore& p) { p.SetString("Bramble Hedgehog", "cheap"); },
         "ShopSlot: saved \"Bramble Hedgehog\" is not a price or count; read as 0", 500 - 327},
        {"negative count",
         [](PrefStore& p) {
             p.SetInt("Bramble Hedgehog", 1);
             p.SetInt("Bramble HedgehogBuyNumber", -7);
         },
         "ShopSlot: saved \"Bramble HedgehogBuyNumber\" is not a price or count; read as -7",
         500 - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameHarness game;
        game.save = ShopSave("500", c.save);
        game.Start();
        OpenShop(game);
        Offer(game, 3)->Buy();
        // At least once, because a saved value may be read and reported again in later frames.
        EXPECT_GE(game.CountLine(c.line), 1) << c.line;
        EXPECT_EQ(MoneyOf(game), c.moneyAfter);
    }

    // A price label holding no number buys nothing.
    GameHarness game;
    game.save = ShopSave("500");
    game.Start();
    OpenShop(game);
    ShopSlot& offer = *Offer(game, 3);
    // Bought at once, before a frame can write a proper price back into the label.
    offer.itemExp->text = "lots";
    offer.Buy();
    EXPECT_EQ(MoneyOf(game), 500);
    EXPECT_EQ(game.CountLog("ShopSlot: the price of \"Bramble Hedgehog\" shows no number"), 1);
}

TEST(ShopSlot, APurchaseStillPendingWhenTheGameClosedReachesTheBoard) {
    GameHarness game;
    game.save = ShopSave("1000");
    game.Start();
    OpenShop(game);
    Offer(game, 3)->Buy();  // paid; the hand-off would take it in this frame's shelf phase
    ASSERT_EQ(game.prefs().GetInt("Buy"), 3);
    game.Restart();  // saved and closed in between
    // Checked before the shop opens: the payment was saved along with the pending kind, so the
    // reopened game has to deliver the item without charging again.
    EXPECT_EQ(MoneyOf(game), 1000 - 327);
    OpenShop(game);
    EXPECT_EQ(game.prefs().GetInt("Buy"), 0);
    EXPECT_EQ(game.prefs().GetInt("3"), 1);
    EXPECT_EQ(game.Get<Inventory>().items[1].itemId, 3);
}

}  // namespace
}  // namespace qv
