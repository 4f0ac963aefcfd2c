/*
 * Checks the gift offered for time spent away. Returning plays a first session at one clock time
 * and restarts at another; Gift then compares the stored moment with the new one, multiplies the
 * board's earnings per second by the time, and shows its panel after a delay. The amount goes to
 * "GiftMoney" and not to "Money". The remaining cases feed it damaged dates, extreme amounts,
 * missing table rows and an unfinished tutorial.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "ads/RewardedVideoAir.h"
#include "board/Inventory.h"
#include "income/Gift.h"
#include "income/MoneyGiftMenu.h"
#include "platform/Button.h"
#include "platform/DateTime.h"
#include "platform/Device.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Text.h"
#include "support/GameHarness.h"

namespace qv {
namespace {

using testing::GameHarness;

// Kind 1 earns 10 a lap at speed 2: 1 a second per item on the board.
std::function<void(Resources&)> Tables(std::string earning = "3\n10\n20\n",
                                       std::string speed = "3\n2\n4\n") {
    // Captured by value, because the harness calls this after the parameters are gone. A kind is
    // the index of its line counted from 0, so kind 1 reads 10 and 2.
    return [earning, speed](Resources& r) {
        r.AddText("textFiles/itemEarning", earning);
        r.AddText("textFiles/itemSpeed", speed);
    };
}

DateTime At(const char* iso) {
    const auto t = DateTime::Parse(iso);
    // EXPECT and a default value, since a fatal assertion cannot be used in a function that
    // returns something.
    EXPECT_TRUE(t) << iso;
    return t.value_or(DateTime{});
}

// A returning player whose board holds `counts` (kind, items), who left the game at `leftAt`.
struct Returning {
    GameHarness game;

    explicit Returning(std::vector<std::pair<int, int>> counts = {{1, 2}},
                       std::function<void(Resources&)> tables = Tables())
        : game(1080, std::move(tables)) {
        // The hook runs at Start, after this constructor has returned, so it keeps its own copy of
        // the counts.
        game.save = [counts](PrefStore& p) {
            p.SetInt("FirstStart", 1);
            p.SetInt("activeSlot", 5);
            p.SetInt("SlotNumber", 3);
            p.SetInt("airGift", 1);
            p.SetString("Money", "100");
            for (auto [kind, n] : counts) p.SetInt(std::to_string(kind), n);
        };
    }
    void Leave(const char* leftAt) {
        // The clock must be set before the start, because the frames that follow store the moment
        // they run in as the time of leaving.
        game.host.device().SetClock(At(leftAt));
        game.Start();
        game.Run(0.1f);
    }
    // Starts again at `backAt` and waits for the gift.
    void Return(const char* backAt, std::function<void(PrefStore&)> damage = {}) {
        game.host.device().SetClock(At(backAt));
        // Replaces the save hook, so the restart finds the spoiled key in place of the one stored
        // by Leave.
        if (damage) game.save = std::move(damage);
        game.Restart();
        game.Run(Gift::kDelaySeconds + 0.05f);
    }
    Gift& gift() { return game.Get<Gift>(); }
    bool PanelShown() { return gift().gift->activeInHierarchy(); }
    std::string GiftMoney() { return game.prefs().GetString("GiftMoney"); }
};

// Two items of kind 1 earn 2 a second, so 45 minutes give 2700 x 2 = 5400. Time counts in whole
// minutes, and 20 seconds are therefore worth nothing. On a later date the gift is a full hour's,
// 3600 x 2 = 7200, even for the 20 minutes across midnight.
TEST(OfflineGift, PaysTheTimeAwayUpToAnHour) {
    struct Case {
        const char* left;
        const char* back;
        const char* giftMoney;
        const char* shown;  // the panel's amount; null: the panel stays hidden
        const char* away;
    };
    const Case cases[] = {
        {"2026-12-23T10:00:00", "2026-12-23T10:45:00", "5400", "5,400", "away 45 min"},
        {"2026-12-23T10:00:00", "2026-12-23T12:00:00", "14400", "14,400", "away 2 h"},
        {"2026-12-23T10:00:00", "2026-12-23T12:01:00", "7200", "7,200", "away 2 h 1 min"},
        {"2026-12-23T10:00:00", "2026-12-23T10:00:20", "0", nullptr, "away 0 min"},
        {"2026-12-23T23:50:00", "2026-12-24T00:10:00", "7200", "7,200", "away since yesterday"},
        {"2026-12-23T10:00:00", "2026-12-26T08:00:00", "7200", "7,200", "away 3 days"},
        // A clock set back, on the same day or to an earlier one, is no time away.
        {"2026-12-23T10:00:00", "2026-12-23T09:30:00", "0", nullptr, "away 0 min"},
        {"2026-12-23T10:00:00", "2026-12-20T11:00:00", "0", nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.left) + " to " + c.back);
        Returning player;
        player.Leave(c.left);
        player.Return(c.back);
        EXPECT_EQ(player.GiftMoney(), c.giftMoney);
        EXPECT_EQ(player.gift().giftMoney, c.giftMoney);
        EXPECT_EQ(player.PanelShown(), c.shown != nullptr);
        if (c.shown) {
            EXPECT_EQ(player.gift().giftMoneyText->text, c.shown);
        }
        EXPECT_EQ(player.gift().awayText->text, c.away);
        // The earning rate of the whole board, the same in every row because only the times
        // differ.
        EXPECT_DOUBLE_EQ(player.gift().calc, 2.0);
        // Collecting it is the advert's business; the offer itself pays nothing.
        EXPECT_EQ(player.game.prefs().GetString("Money"), "100");
    }
}

TEST(OfflineGift, IsOfferedAfterADelayAndTheMomentFollowsTheClock) {
    Returning player;
    player.Leave("2026-12-23T10:00:00");
    player.game.host.device().SetClock(At("2026-12-23T10:45:00"));
    player.game.Restart();
    // The offer has to fall between 1.4 and 1.55 s after the restart.
    player.game.Run(1.4f);
    EXPECT_FALSE(player.PanelShown());
    // Were the stored moment replaced before the offer is worked out, the time away would come out
    // as zero.
    EXPECT_EQ(player.gift().minute, 0);  // still the stored moment
    player.game.Run(0.15f);
    EXPECT_TRUE(player.PanelShown());
    EXPECT_EQ(player.gift().minutesAway, 45);
    EXPECT_EQ(player.gift().minute, 45);  // now this start's
    // Every frame stores the moment it ran in.
    player.game.host.device().SetClock(At("2027-02-03T04:05:00"));
    player.game.Run(0.02f);
    PrefStore& p = player.game.prefs();
    EXPECT_EQ(p.GetInt("year"), 2027);
    EXPECT_EQ(p.GetInt("month"), 2);
    EXPECT_EQ(p.GetInt("day"), 3);
    EXPECT_EQ(p.GetInt("hour"), 4);
    EXPECT_EQ(p.GetInt("minute"), 5);
}

TEST(OfflineGift, NoneBeforeTheTutorialIsOver) {
    // Uses the harness directly, since Returning would mark the first start as done.
    GameHarness game(1080, Tables());
    // A moment an hour old: were the tutorial not checked, the first item would earn 3,600.
    game.save = [](PrefStore& p) {
        p.SetInt("day", 23);
        p.SetInt("month", 12);
        p.SetInt("year", 2026);
        p.SetInt("hour", 9);
        p.SetInt("minute", 0);
    };
    game.host.device().SetClock(At("2026-12-23T10:00:00"));
    game.Start();
    game.Run(2.0f);
    EXPECT_EQ(game.prefs().GetInt("FirstStart"), 1);
    // The key must be absent, not "0": no gift was worked out at all.
    EXPECT_FALSE(game.prefs().Get("GiftMoney").has_value());
    EXPECT_FALSE(game.Get<Gift>().gift->activeInHierarchy());
}

TEST(OfflineGift, AnImpossibleStoredMomentGivesNoGift) {
    using Stored = std::function<void(PrefStore&)>;
    // Each row spoils one part of a moment that would otherwise pay 5400. A day of 31 is only
    // wrong together with the month, and the last two rows hold a plausible number stored as the
    // wrong type.
    const std::vector<std::pair<const char*, Stored>> cases = {
        {"month", [](PrefStore& p) { p.SetInt("month", 13); }},
        {"minute", [](PrefStore& p) { p.SetInt("minute", 75); }},
        {"year", [](PrefStore& p) { p.SetInt("year", 0); }},
        {"day", [](PrefStore& p) { p.SetInt("day", 0); }},
        {"hour", [](PrefStore& p) { p.SetInt("hour", 24); }},
        {"day", [](PrefStore& p) { p.SetInt("day", 31); }},  // November has 30
        {"day", [](PrefStore& p) { p.SetString("day", "23"); }},
        {"hour", [](PrefStore& p) { p.SetFloat("hour", 9.0f); }},
    };
    for (const auto& [key, damage] : cases) {
        SCOPED_TRACE(key);
        Returning player;
        player.Leave("2026-11-23T10:00:00");
        player.Return("2026-11-23T10:45:00", damage);
        EXPECT_EQ(player.GiftMoney(), "0");
        EXPECT_FALSE(player.PanelShown());
        EXPECT_EQ(player.game.CountLog(std::string("Gift: the stored \"") + key + "\""), 1);
        // Together with the line above, this allows one message in all, and it must name the
        // spoiled key.
        EXPECT_EQ(player.game.CountLog("Gift: "), 1);
    }
}

TEST(OfflineGift, AmountsNeverOverflowNorGoNegative) {
    struct Case {
        const char* what;
        std::string earning;
        std::vector<std::pair<int, int>> counts;
        const char* giftMoney;
        const char* shown;
    };
    // The first row passes the 64-bit range and stops at its largest value, shown in units of
    // 10^15 as 9,223Q. A negative rate gives 0 rather than a debt.
    const Case cases[] = {
        {"a board worth more than 64 bits",
         "3\n9223372036854775807\n20\n",
         {{1, 2000000000}},
         "9223372036854775807",
         "9,223Q"},
        {"a negative earning", "3\n-10\n20\n", {{1, 2}}, "0", nullptr},
        {"an empty board", "3\n10\n20\n", {}, "0", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Returning player(c.counts, Tables(c.earning));
        player.Leave("2026-12-23T10:00:00");
        player.Return("2026-12-23T10:30:00");
        EXPECT_EQ(player.GiftMoney(), c.giftMoney);
        EXPECT_EQ(player.PanelShown(), c.shown != nullptr);
        if (c.shown) {
            EXPECT_EQ(player.gift().giftMoneyText->text, c.shown);
        }
    }

    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    // Converting NaN, an infinity or a too large double to an integer is undefined in C++, so the
    // limits must be applied before the conversion.
    EXPECT_EQ(Gift::GiftAmount(kNaN, 60), 0);
    EXPECT_EQ(Gift::GiftAmount(-kInf, 60), 0);
    EXPECT_EQ(Gift::GiftAmount(kInf, 60), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(Gift::GiftAmount(0.001, 1), 1);  // rounded up
}

// The same empty board keeps the panel hidden when the player returns on the same day. A new date
// shows it even for an amount of 0.
TEST(OfflineGift, ANewDateWithAnEmptyBoardShowsZero) {
    Returning player(std::vector<std::pair<int, int>>{});
    player.Leave("2026-12-23T10:00:00");
    player.Return("2026-12-24T10:00:00");
    EXPECT_EQ(player.GiftMoney(), "0");
    EXPECT_TRUE(player.PanelShown());
    EXPECT_EQ(player.gift().giftMoneyText->text, "0");
}

TEST(OfflineGift, AKindWithoutAnEarningStopsTheSum) {
    // The earning table ends at kind 1. Its two items alone would bring 1800 x 2 = 3600, but the
    // missing row for kind 2 voids the whole gift.
    Returning player({{1, 2}, {2, 1}}, Tables("2\n10\n"));
    player.Leave("2026-12-23T10:00:00");
    player.Return("2026-12-23T10:30:00");
    EXPECT_EQ(player.GiftMoney(), "0");
    EXPECT_FALSE(player.PanelShown());
    EXPECT_EQ(player.game.CountLog("Gift: no earning or speed for kind 2"), 1);
}

TEST(OfflineGift, PanelHasItsControls) {
    Returning player;
    player.Leave("2026-12-23T10:00:00");
    Scene& scene = player.game.scene();
    for (const char* path : {"OfflineGift/Card/Watch", "OfflineGift/Card/Close",
                             "AirGiftMenu/Card/Watch", "AirGiftMenu/Card/Close"}) {
        // Stops at a missing control before its component is asked for, and names the path.
        GameObject* o = scene.Find(path);
        ASSERT_TRUE(o) << path;
        EXPECT_TRUE(o->GetComponent<Button>()) << path;
    }
    EXPECT_EQ(player.game.Get<MoneyGiftMenu>().icons.size(), 7u);
}

}  // namespace
}  // namespace qv
