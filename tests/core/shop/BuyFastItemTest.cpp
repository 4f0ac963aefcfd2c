#include "shop/BuyFastItem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ShopTestSupport.h"
#include "income/LoadingScreen.h"
#include "platform/Image.h"
#include "platform/Text.h"
#include "state/ItemDataBase.h"

namespace qv {
namespace {

using testing::GameHarness;
using testing::MoneyOf;
using testing::ShopSave;

struct QuickBuy {
    GameHarness game;
    explicit QuickBuy(std::function<void(PrefStore&)> save) {
        game.save = std::move(save);
        game.Start();
        game.Run(0.1f);
    }
    BuyFastItem& button() { return game.Get<BuyFastItem>(); }
    std::string price() { return button().buyFastItemText->text; }
    void Step() { game.host.Frame(0.02f); }  // one fixed step
};

TEST(BuyFastItem, OffersALowKindByProgress) {
    struct Case {
        int upgradeLevel, kind;
    };
    for (const Case& c : {Case{0, 1}, Case{4, 1}, Case{5, 2}, Case{6, 3}, Case{7, 3}, Case{8, 4},
                          Case{9, 4}, Case{10, 5}, Case{11, 5}, Case{12, 1}, Case{30, 1}}) {
        SCOPED_TRACE("UpgradeLevel " + std::to_string(c.upgradeLevel));
        EXPECT_EQ(BuyFastItem::OfferedKind(c.upgradeLevel), c.kind);
        QuickBuy quick(ShopSave("0", [&c](PrefStore& p) {
            p.SetInt("UpgradeLevel", c.upgradeLevel);
            p.SetInt("ItemLevel", c.upgradeLevel);
        }));
        BuyFastItem& b = quick.button();
        EXPECT_EQ(b.slot->name(), "Slot " + std::to_string(c.kind));
        EXPECT_EQ(b.buyFastItemImage->picture, std::to_string(c.kind));
        EXPECT_EQ(quick.price(),
                  std::to_string(quick.game.Get<ItemDataBase>().items[c.kind].itemExp));
    }
}

TEST(BuyFastItem, BuysThroughTheTileAndFollowsItsPrice) {
    // Kind 1's tile is still locked on the shelf at "UpgradeLevel" 0; quick buy buys it anyway.
    QuickBuy quick(ShopSave("1000", [](PrefStore& p) {
        p.SetInt("UpgradeLevel", 0);
        p.SetInt("ItemLevel", 0);
    }));
    ASSERT_FALSE(quick.button().shopslot->enabled());
    EXPECT_EQ(quick.price(), "100");
    quick.button().BuyFastItemButton();
    EXPECT_EQ(MoneyOf(quick.game), 900);
    quick.Step();  // the hand-off, with the shop closed
    EXPECT_EQ(quick.game.prefs().GetInt("Buy"), 0);
    EXPECT_EQ(quick.game.prefs().GetInt("1"), 2);
    EXPECT_EQ(quick.game.Get<Inventory>().items[1].itemId, 1);
    EXPECT_EQ(quick.price(), "102");

    // Short of money: the lock from the next fixed step on, gone again once money suffices.
    PrefStore& p = quick.game.prefs();
    p.SetString("Money", "101");
    quick.Step();
    EXPECT_TRUE(quick.button().Lock->activeSelf());
    p.SetString("Money", "102");
    quick.Step();
    EXPECT_FALSE(quick.button().Lock->activeSelf());

    // A kind written to "Buy" elsewhere (a video gift) reaches the board in the next step.
    p.SetInt("Buy", 4);
    quick.Step();
    EXPECT_EQ(p.GetInt("Buy"), 0);
    EXPECT_EQ(p.GetInt("4"), 1);
    EXPECT_EQ(quick.game.Get<Inventory>().items[2].itemId, 4);
}

TEST(BuyFastItem, ShowsItsPriceShort) {
    struct Case {
        std::int32_t stored;
        const char* shown;
    };
    for (const Case& c : {Case{1'234'567, "1,234K"}, Case{120, "120"}, Case{4500, "4,500"}}) {
        QuickBuy quick(ShopSave("0", [&c](PrefStore& p) { p.SetInt("Dewdrop Snail", c.stored); }));
        EXPECT_EQ(quick.price(), std::to_string(c.stored));
        EXPECT_EQ(quick.button().buyFastItemText2->text, c.shown);
    }
}

TEST(BuyFastItem, TheStartUpBuildsTheShopUnderTheCover) {
    GameHarness game;
    game.save = ShopSave("0");
    game.host.Start("game");
    game.host.Frame(GameHarness::kFrame);  // start: cover and panel shown, tiles built
    BuyFastItem& quick = game.Get<BuyFastItem>();
    EXPECT_TRUE(quick.Shop->activeSelf());
    EXPECT_TRUE(quick.ls->loadingScreenObj->activeSelf());
    EXPECT_EQ(quick.shopInv->senkControl, 1);  // tile 0 went in the shelf's first frame
    game.host.Frame(GameHarness::kFrame);
    EXPECT_FALSE(quick.Shop->activeSelf());
    EXPECT_FALSE(quick.ls->loadingScreenObj->activeSelf());
    EXPECT_EQ(quick.shopInv->senkControl, 2);
    // Two seconds on, the price is there, so nothing shows again.
    game.Run(2.2f);
    EXPECT_FALSE(quick.Shop->activeSelf());

    // A price still reading "0" two seconds on (here a free first kind) brings the panel
    // back under the cover for two seconds, once.
    GameHarness zero(1080, [](Resources& r) {
        const std::string_view table = *r.Text("textFiles/itemPrice");
        const auto first = table.find('\n') + 1;
        std::string prices(table.substr(0, first));
        prices += "0";
        prices += table.substr(table.find('\n', first));
        r.AddText("textFiles/itemPrice", prices);
    });
    zero.save = ShopSave("0");
    zero.Start();
    BuyFastItem& q = zero.Get<BuyFastItem>();
    zero.Run(0.1f);
    ASSERT_EQ(q.buyFastItemText->text, "0");
    EXPECT_FALSE(q.Shop->activeSelf());
    zero.Run(2.0f);
    EXPECT_TRUE(q.Shop->activeSelf());
    EXPECT_TRUE(q.ls->loadingScreenObj->activeSelf());
    zero.Run(2.1f);
    EXPECT_FALSE(q.Shop->activeSelf());
    EXPECT_FALSE(q.ls->loadingScreenObj->activeSelf());
    zero.Run(3.0f);
    EXPECT_FALSE(q.Shop->activeSelf());
}

TEST(BuyFastItem, APriceWithNoNumberOrAStoredPriceOfTheWrongType) {
    QuickBuy quick(ShopSave("1000", [](PrefStore& p) { p.SetString("Dewdrop Snail", "cheap"); }));
    // The wrong type reads as never bought: the catalogue price, and a first purchase.
    EXPECT_EQ(quick.price(), "100");
    quick.button().buyFastItemText->text = "?";
    quick.Step();
    EXPECT_EQ(quick.price(), "100");  // written anew every step
    // The tile's own price label decides the purchase; holding no number, it buys nothing.
    Text& tilePrice = *quick.button().shopslot->itemExp;
    tilePrice.text = "none";
    quick.button().BuyFastItemButton();
    EXPECT_EQ(MoneyOf(quick.game), 1000);
    tilePrice.text = "100";
    quick.button().BuyFastItemButton();
    EXPECT_EQ(MoneyOf(quick.game), 900);
}

}  // namespace
}  // namespace qv
