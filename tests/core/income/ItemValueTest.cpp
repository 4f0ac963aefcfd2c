/*
 * Checks what a runner earns for a lap, from the text table of earnings to the saved money. The
 * table tests read the parsed values right after the start, the lap test drives real frames and
 * times the payments, and the last two call the trigger handler directly so that tag, money and
 * multiplier can be set for each payment. The saved "Money" text links them to the game: a payout
 * takes that amount, adds the earning times "airGift" and writes it back.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "board/Inventory.h"
#include "income/ItemValue.h"
#include "income/MoneySystem.h"
#include "platform/GameObject.h"
#include "platform/NumberText.h"
#include "platform/Scene.h"
#include "platform/Text.h"
#include "state/ItemDataBase.h"
#include "support/GameHarness.h"

namespace qv {
namespace {

using testing::GameHarness;

TEST(ItemValue, EarningsTableIsIndexedByKind) {
    GameHarness game;
    game.Start();
    const ItemValue& pay = game.Get<ItemValue>();
    EXPECT_EQ(pay.gameObject().tag(), "Finish");
    ASSERT_EQ(pay.values.size(), 57u);
    // Keeping the count line at index 0 makes each kind its own index, so 57 entries cover kinds 1
    // to 56.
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
        // 9000000000 does not fit in 32 bits, so this table also shows that earnings are read as
        // 64-bit numbers.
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

// Kind 3 earns 50 a lap at speed 2.5: one 20-unit lap every 8 seconds.
void PayTables(Resources& r) {
    r.AddText("textFiles/itemSpeed", "6\n2\n4\n2.5\n1\n1\n");
    r.AddText("textFiles/itemEarning", "5\n10\n20\n50\n8\n");
}

std::int64_t Money(GameHarness& game) {
    // stoll throws on text that does not begin with a number, so call this only once a sound
    // amount is stored.
    return std::stoll(game.prefs().GetString("Money"));
}

// Runs frames until "Money" changes; the seconds that took (or `limit`).
float UntilPaid(GameHarness& game, float limit) {
    const std::string before = game.prefs().GetString("Money");
    float t = 0.0f;
    // The texts are compared, so a payout that adds nothing looks like no payout and the loop runs
    // to the limit. Time grows in whole frames, which is why callers allow a tolerance.
    while (t < limit && game.prefs().GetString("Money") == before) {
        game.host.Frame(GameHarness::kFrame);
        t += GameHarness::kFrame;
    }
    return t;
}

TEST(ItemValue, ARunnerPaysItsKindsEarningOncePerLap) {
    GameHarness game(1080, PayTables);
    game.save = [](PrefStore& p) {
        p.SetInt("FirstStart", 1);
        p.SetInt("activeSlot", 5);
        p.SetInt("SlotNumber", 3);
        p.SetInt("airGift", 1);
        p.SetString("Money", "1000");
        p.SetInt("3", 1);
    };
    game.Start();
    Inventory& board = game.Get<Inventory>();
    // These calls take the item off the board by hand and set it running; the first lap is timed
    // from here.
    board.ShowDragItem(board.items[0]);
    board.items[0] = Item();
    board.HideRunItem();

    // The pay point is 7.65 units into the lap (where the zones first touch): about 3 s.
    EXPECT_NEAR(UntilPaid(game, 20.0f), 7.65f / 2.5f, 0.1f);
    EXPECT_EQ(Money(game), 1050);
    EXPECT_NEAR(UntilPaid(game, 20.0f), 8.0f, 0.1f);
    EXPECT_EQ(Money(game), 1100);

    // The multiplier changes the pay but not the lap: 1100 + 2 x 50 = 1200, still after 8 seconds.
    game.prefs().SetInt("airGift", 2);
    EXPECT_NEAR(UntilPaid(game, 20.0f), 8.0f, 0.1f);
    EXPECT_EQ(Money(game), 1200);

    game.prefs().SetInt("airGift", 1);
    // Double speed shortens the lap to 20 / 5 = 4 seconds while each lap still pays 50.
    game.prefs().SetInt("x2Speed", 1);
    EXPECT_NEAR(UntilPaid(game, 20.0f), 4.0f, 0.1f);
    EXPECT_EQ(Money(game), 1250);
    EXPECT_NEAR(UntilPaid(game, 20.0f), 4.0f, 0.1f);
    EXPECT_EQ(Money(game), 1300);
}

TEST(ItemValue, BadTagsAndKindsPayNothing) {
    GameHarness game;
    game.Start();
    ItemValue& pay = game.Get<ItemValue>();
    game.prefs().SetString("Money", "500");
    GameObject* visitor = game.scene().CreateObject("Visitor");
    // Tag "0" would reach the count line and pay 57, and "57" is one past the last entry. "3.5"
    // and "3x" begin with a valid kind, so they show that the whole tag has to be a number.
    for (const char* tag :
         {" ", "", "Start", "abc", "3.5", "3x", "0", "-3", "57", "56", "99999999999", "Untagged"}) {
        visitor->SetTag(tag);
        pay.OnTriggerEnter(*visitor);
        EXPECT_EQ(game.prefs().GetString("Money"), "500") << "tag '" << tag << "'";
    }
    // Kind 56 (the video gift) earns 0, which pays nothing either; kind 1 pays.
    visitor->SetTag("1");
    pay.OnTriggerEnter(*visitor);
    EXPECT_EQ(Money(game), 500 + pay.values[1]);

    // Damaged money: the lap pays onto the last good amount and a sound value is written
    // back; each damaged text is logged once.
    std::int64_t good = Money(game);
    for (const char* bad : {"", "lots", "9223372036854775808"}) {
        // No frame runs between these rounds, so the last good amount has to include the previous
        // payout without waiting for a label refresh.
        game.prefs().SetString("Money", bad);
        pay.OnTriggerEnter(*visitor);
        good += pay.values[1];
        EXPECT_EQ(Money(game), good) << '"' << bad << '"';
    }
    EXPECT_EQ(game.CountLog("MoneySystem: saved Money"), 3);
    // A sound amount was written since "lots" was last seen, so it is logged again, but once for
    // the whole half second and not once a frame.
    game.prefs().SetString("Money", "lots");
    game.Run(0.5f);
    EXPECT_EQ(game.CountLog("MoneySystem: saved Money \"lots\""), 2);
    EXPECT_EQ(game.Get<MoneySystem>().Money->text, FormatInt(good));
}

TEST(ItemValue, PayoutsStopAtTheSixtyFourBitLimits) {
    GameHarness game;
    game.Start();
    ItemValue& pay = game.Get<ItemValue>();
    GameObject* runner = game.scene().CreateObject("Runner");
    runner->SetTag("50");
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    struct Case {
        std::int64_t money;
        int airGift;
        std::int64_t after;
    };
    const std::int64_t e = pay.values[50];
    // The first row would end one above the maximum and is held there, while the third lands on it
    // exactly. A multiplier of -1 takes the earning away, which tests the lower limit the same
    // way, and 0 leaves the money alone.
    for (const Case& c :
         {Case{kMax - e + 1, 1, kMax}, Case{kMax, 2, kMax}, Case{kMax - 2 * e, 2, kMax},
          Case{kMin + e - 1, -1, kMin}, Case{-5, 0, -5}, Case{100, 2, 100 + 2 * e}}) {
        game.prefs().SetString("Money", std::to_string(c.money));
        game.prefs().SetInt("airGift", c.airGift);
        pay.OnTriggerEnter(*runner);
        EXPECT_EQ(game.prefs().GetString("Money"), std::to_string(c.after)) << c.money;
    }
}

}  // namespace
}  // namespace qv
