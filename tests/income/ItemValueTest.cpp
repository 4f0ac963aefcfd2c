#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "income/ItemValue.h"
#include "state/GameHarness.h"
#include "state/ItemDataBase.h"

namespace qv {
namespace {

using testing::GameHarness;

TEST(ItemValue, EarningsTableIsIndexedByKind) {
    GameHarness game;
    game.Start();
    const ItemValue& pay = game.Get<ItemValue>();
    EXPECT_EQ(pay.gameObject().tag(), "Finish");
    ASSERT_EQ(pay.values.size(), 57u);
    EXPECT_EQ(pay.values[0], 57);  // the count line
    // Every kind that can run earns something, each more than the one before.
    for (std::size_t k = 1; k <= 50; ++k) {
        EXPECT_GT(pay.values[k], 0) << k;
        if (k > 1) {
            EXPECT_GT(pay.values[k], pay.values[k - 1]) << k;
        }
    }
    // Speeds cover the same kinds, so the lane's rate (earning x speed / 20) exists for each.
    EXPECT_GE(game.Get<ItemDataBase>().speed.size(), pay.values.size());
}

TEST(ItemValue, ReadsCarriageReturnsAndStopsAtABadLine) {
    {
        GameHarness game(1080, [](Resources& r) {
            r.AddText("textFiles/itemEarning", "3\r\n10\r\n9000000000\r\n");
        });
        game.Start();
        EXPECT_EQ(game.Get<ItemValue>().values, (std::vector<std::int64_t>{3, 10, 9000000000}));
    }
    {
        GameHarness game(
            1080, [](Resources& r) { r.AddText("textFiles/itemEarning", "5\n10\nten\n30\n40\n"); });
        game.Start();
        EXPECT_EQ(game.Get<ItemValue>().values, (std::vector<std::int64_t>{5, 10}));
        EXPECT_EQ(game.CountLog("ItemValue: textFiles/itemEarning line 2 is not a number"), 1);
    }
    {
        GameHarness game(1080, [](Resources& r) { r.RemoveText("textFiles/itemEarning"); });
        game.Start();
        EXPECT_TRUE(game.Get<ItemValue>().values.empty());
        EXPECT_EQ(game.CountLog("ItemValue: textFiles/itemEarning is missing"), 1);
    }
}

}  // namespace
}  // namespace qv
