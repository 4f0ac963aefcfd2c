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
#include "income/DataInGame.h"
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
    return [earning, speed](Resources& r) {
        r.AddText("textFiles/itemEarning", earning);
        r.AddText("textFiles/itemSpeed", speed);
    };
}

DateTime At(const char* iso) {
    const auto t = DateTime::Parse(iso);
    EXPECT_TRUE(t) << iso;
    return t.value_or(DateTime{});
}

// A returning player whose board holds `counts` (kind, items), who left the game at `leftAt`.
struct Returning {
    GameHarness game;

    explicit Returning(std::vector<std::pair<int, int>> counts = {{1, 2}},
                       std::function<void(Resources&)> tables = Tables())
        : game(1080, std::move(tables)) {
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
        game.host.device().SetClock(At(leftAt));
        game.Start();
        game.Run(0.1f);
    }
    // Starts again at `backAt` and waits for the gift.
    void Return(const char* backAt, std::function<void(PrefStore&)> damage = {}) {
        game.host.device().SetClock(At(backAt));
        if (damage) game.save = std::move(damage);
        game.Restart();
        game.Run(Gift::kDelaySeconds + 0.05f);
    }
    Gift& gift() { return game.Get<Gift>(); }
    bool PanelShown() { return gift().gift->activeInHierarchy(); }
    std::string GiftMoney() { return game.prefs().GetString("GiftMoney"); }
};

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
    player.game.Run(1.4f);
    EXPECT_FALSE(player.PanelShown());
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
    EXPECT_FALSE(game.prefs().Get("GiftMoney").has_value());
    EXPECT_FALSE(game.Get<Gift>().gift->activeInHierarchy());
}

TEST(OfflineGift, AnImpossibleStoredMomentGivesNoGift) {
    using Stored = std::function<void(PrefStore&)>;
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
    EXPECT_EQ(Gift::GiftAmount(kNaN, 60), 0);
    EXPECT_EQ(Gift::GiftAmount(-kInf, 60), 0);
    EXPECT_EQ(Gift::GiftAmount(kInf, 60), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(Gift::GiftAmount(0.001, 1), 1);  // rounded up
}

TEST(OfflineGift, ANewDateWithAnEmptyBoardShowsZero) {
    Returning player(std::vector<std::pair<int, int>>{});
    player.Leave("2026-12-23T10:00:00");
    player.Return("2026-12-24T10:00:00");
    EXPECT_EQ(player.GiftMoney(), "0");
    EXPECT_TRUE(player.PanelShown());
    EXPECT_EQ(player.gift().giftMoneyText->text, "0");
}

TEST(OfflineGift, AKindWithoutAnEarningStopsTheSum) {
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
        GameObject* o = scene.Find(path);
        ASSERT_TRUE(o) << path;
        EXPECT_TRUE(o->GetComponent<Button>()) << path;
    }
    EXPECT_EQ(player.game.Get<MoneyGiftMenu>().icons.size(), 7u);
}

TEST(PlayClocks, ClockText) {
    const std::pair<float, const char*> cases[] = {
        {0.0f, "0:0:0"},    {59.6f, "0:0:60"},    {3600.0f, "1:0:0"}, {4500.0f, "1:15:0"},
        {3725.4f, "1:2:5"}, {90061.0f, "25:1:1"}, {-3.0f, "0:0:0"},   {std::nanf(""), "0:0:0"},
    };
    for (auto [t, text] : cases) {
        EXPECT_EQ(DataInGame::ClockText(t), text) << t;
    }
    DataInGame::ClockText(4500.0f);
    EXPECT_EQ(DataInGame::hour, "1");
    EXPECT_EQ(DataInGame::minutes, "15");
    EXPECT_EQ(DataInGame::seconds, "0");
}

TEST(PlayClocks, TotalKeptOverARestartTodayFromZero) {
    GameHarness game;
    game.save = [](PrefStore& p) {
        p.SetFloat("timer", 100.0f);
        p.SetFloat("timerToday", 50.0f);
        p.SetString("todayTimerSave", "0:0:50");
    };
    game.Start();
    game.Run(2.0f);
    PrefStore& p = game.prefs();
    EXPECT_NEAR(p.GetFloat("timer"), 102.0f, 0.05f);
    EXPECT_NEAR(p.GetFloat("timerToday"), 2.0f, 0.05f);
    EXPECT_EQ(p.GetString("timerSave"), "0:1:42");
    EXPECT_EQ(p.GetString("todayTimerSave"), "0:0:2");
    EXPECT_EQ(DataInGame::timerSave, "0:1:42");

    const float before = p.GetFloat("timer");
    game.Restart();
    EXPECT_FLOAT_EQ(p.GetFloat("timer"), before + GameHarness::kFrame);
    EXPECT_NEAR(p.GetFloat("timerToday"), GameHarness::kFrame, 1e-6f);
    EXPECT_EQ(p.GetString("todayTimerSave"), "0:0:0");
}

TEST(PlayClocks, ADamagedTotalCountsFromZero) {
    using Stored = std::function<void(PrefStore&)>;
    const std::vector<std::pair<const char*, Stored>> cases = {
        {"negative", [](PrefStore& p) { p.SetFloat("timer", -5.0f); }},
        {"NaN", [](PrefStore& p) { p.SetFloat("timer", std::nanf("")); }},
        {"absurd", [](PrefStore& p) { p.SetFloat("timer", 1e30f); }},
        {"text", [](PrefStore& p) { p.SetString("timer", "ten"); }},
    };
    for (const auto& [what, damage] : cases) {
        SCOPED_TRACE(what);
        GameHarness game;
        game.save = damage;
        game.Start();
        game.Run(1.0f);
        EXPECT_NEAR(game.prefs().GetFloat("timer"), 1.0f, 0.05f);
        EXPECT_EQ(game.CountLog("DataInGame: saved timer"), 1);
    }
}

TEST(PlayClocks, ALongTotalStillCounts) {
    // Twelve days of play: a float sum would no longer grow by a frame's time.
    GameHarness game;
    game.save = [](PrefStore& p) { p.SetFloat("timer", 1.0e6f); };
    game.Start();
    game.Run(1.0f);
    EXPECT_NEAR(game.prefs().GetFloat("timer"), 1.0e6f + 1.0f, 0.1f);
    EXPECT_EQ(game.CountLog("DataInGame: saved timer"), 0);
}

struct AirMenu {
    GameHarness game;
    AirMenu() { game.Start(); }
    MoneyGiftMenu& menu() { return game.Get<MoneyGiftMenu>(); }
    std::vector<int> Lit() {
        std::vector<int> lit;
        for (std::size_t k = 0; k < menu().icons.size(); ++k)
            if (menu().icons[k]->activeSelf()) lit.push_back(static_cast<int>(k));
        return lit;
    }
};

TEST(AirGiftMenu, CountsTheSecondsSinceStartAndLightsAnIconEach) {
    AirMenu air;
    air.game.Run(2.4f);
    air.game.Get<Inventory>().AirGiftMenuOpen();
    air.game.Run(GameHarness::kFrame);
    // Seconds since the game started, not since the menu opened.
    EXPECT_EQ(air.menu().timerText->text, "2");
    EXPECT_EQ(air.Lit(), (std::vector<int>{1}));
    air.game.Run(2.0f);
    EXPECT_EQ(air.menu().timerText->text, "4");
    EXPECT_EQ(air.Lit(), (std::vector<int>{1, 2, 3}));
    air.game.Run(4.0f);
    // Icons 1 to 6 stay lit and the count starts again at 1; icon 0 is never lit.
    EXPECT_EQ(air.Lit(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(air.menu().i, 1);
}

TEST(AirGiftMenu, HidesWhileDoubleEarningsRun) {
    AirMenu air;
    air.game.Get<Inventory>().AirGiftMenuOpen();
    air.game.Run(0.5f);
    EXPECT_TRUE(air.menu().AirGiftMenu->activeInHierarchy());
    air.game.prefs().SetInt("airGift", 2);
    air.game.Run(GameHarness::kFrame);
    EXPECT_FALSE(air.menu().AirGiftMenu->activeInHierarchy());
}

TEST(AirGiftMenu, CloseWithdrawsTheOfferUnlessAnAdvertIsWatched) {
    for (int watching : {0, 1}) {
        SCOPED_TRACE(watching);
        AirMenu air;
        MoneyGiftMenu& menu = air.menu();
        ASSERT_TRUE(menu.rwa);
        air.game.Get<Inventory>().AirGiftMenuOpen();
        air.game.Run(2.0f);
        ASSERT_FALSE(air.Lit().empty());
        air.game.prefs().SetInt("AdsWatching", watching);
        air.game.scene().Find("AirGiftMenu/Card/Close")->GetComponent<Button>()->Click();
        EXPECT_TRUE(air.Lit().empty());
        EXPECT_EQ(menu.rwa->airGiftObjectExit, watching != 1);
        EXPECT_FALSE(menu.enabled());
        EXPECT_FALSE(menu.AirGiftMenu->activeInHierarchy());
    }
}

}  // namespace
}  // namespace qv
