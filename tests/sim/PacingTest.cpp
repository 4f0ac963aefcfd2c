// The pacing checks: a bot plays the game as a player would, and the suite fails when the
// content breaks the pacing. In the sanitizer build (QV_SIM_SHORT) frames cost many times
// more, so the long runs play a shorter stretch there; the tables' bounds still carry each run
// on to 100 hours.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "platform/Resources.h"

#include "app/sim/BalanceReport.h"
#include "app/sim/Simulation.h"
#include "app/sim/StepCheck.h"

namespace qv {
namespace {

#ifdef QV_SIM_SHORT
constexpr double kPlayedHours = 0.25;
constexpr double kSessionMinutes = 2.0;
#else
constexpr double kPlayedHours = 4.0;
constexpr double kSessionMinutes = 6.0;
#endif

std::string Problems(const Simulation::Result& r) {
    std::string out;
    for (const std::string& p : r.problems) out += "\n  " + p;
    for (const std::string& p : r.headroom.problems) out += "\n  by 100 hours: " + p;
    return out;
}

// A new player levels up for the first time within five minutes, whether they follow the
// guide or skip it, and without adverts.
TEST(Pacing, FirstLevelUpWithinFiveMinutes) {
    bool followed = false, skipped = false;
    for (std::uint64_t seed : {1, 6}) {
        Simulation::Options o;
        o.seed = seed;
        o.hours = 0.5;
        o.stopAtFirstLevelUp = true;
        const Simulation::Result r = Simulation(o).Run();
        (r.skippedTutorial ? skipped : followed) = true;
        EXPECT_GT(r.firstLevelUp, 0.0) << "seed " << seed << ": no level-up in half an hour";
        EXPECT_LE(r.firstLevelUp, 300.0) << "seed " << seed;
        EXPECT_TRUE(r.problems.empty()) << "seed " << seed << Problems(r);
    }
    EXPECT_TRUE(followed && skipped) << "the seeds no longer cover both ways into the game";
}

// From every state the bot reaches, money or a merge is possible; every amount it meets stays
// inside its limits, and the most the lane could pay from there on keeps money, prices and
// purchase counts inside 64 (and 32) bits up to 100 hours.
void LongRun(bool ads) {
    Simulation::Options o;
    o.hours = kPlayedHours;
    o.ads = ads;
    o.headroomHours = 100.0;
    const Simulation::Result r = Simulation(o).Run();
    EXPECT_TRUE(r.problems.empty()) << Problems(r);
    EXPECT_TRUE(r.headroom.problems.empty()) << Problems(r);
    // The bounds are real numbers, not a check that passed for want of tables.
    EXPECT_GT(r.headroom.maxIncome, 0.0);
    EXPECT_GT(r.headroom.worstPrice, 0.0);
    // It played: new kinds came and the money moved.
    EXPECT_GE(r.samples.back().bestKind, 5);
    EXPECT_GT(r.samples.back().money, 0);
}

TEST(Pacing, NoDeadEndAndAmountsInside64BitsWithoutAdverts) {
    LongRun(false);
}
TEST(Pacing, NoDeadEndAndAmountsInside64BitsWithAdverts) {
    LongRun(true);
}

// The bot's choices, and so the whole run, follow from the seed.
TEST(Pacing, SameSeedSameRun) {
    Simulation::Options o;
    o.hours = 0.1;
    o.seed = 3;
    const Simulation::Result a = Simulation(o).Run();
    const Simulation::Result b = Simulation(o).Run();
    ASSERT_EQ(a.events.size(), b.events.size());
    for (std::size_t i = 0; i < a.events.size(); ++i) {
        EXPECT_EQ(a.events[i].t, b.events[i].t);
        EXPECT_EQ(a.events[i].detail, b.events[i].detail);
    }
    EXPECT_EQ(a.samples.back().money, b.samples.back().money);
    EXPECT_EQ(a.gestures, b.gestures);
}

int Events(const Simulation::Result& r, const std::string& what, const std::string& detail = "*") {
    int n = 0;
    for (const auto& e : r.events) n += e.what == what && (detail == "*" || e.detail == detail);
    return n;
}

// Playing in sessions: the game is quit and started again from its saved store while the
// clock moves on, so each later session opens on the offline gift and an emptied lane, and the
// game goes on where it was left. The player who watches collects the gift with its video;
// the one who never watches closes it, and still takes the shop's free item, which needs none.
TEST(Pacing, SessionsRestartFromTheSavedGame) {
    for (bool ads : {true, false}) {
        SCOPED_TRACE(ads ? "watches videos" : "never watches");
        Simulation::Options o;
        o.ads = ads;
        o.sessionMinutes = kSessionMinutes;
        o.sessionsPerDay = 3;
        o.days = 2.0;
        const Simulation::Result r = Simulation(o).Run();
        EXPECT_TRUE(r.problems.empty()) << Problems(r);
        ASSERT_EQ(r.sessions, 6);
        EXPECT_EQ(Events(r, "session"), 6);
        EXPECT_NEAR(r.seconds, 6 * kSessionMinutes * 60.0, 1.0);
        // From 08:00 on day 1 to the end of the sixth session, at 18:40 on day 2.
        EXPECT_NEAR(r.calendar, 86400.0 + 2 * 16.0 / 3 * 3600.0 + kSessionMinutes * 60.0, 2.0);
        // Every later start offered the gift for the time away, an amount above 0.
        EXPECT_EQ(Events(r, "offline gift"), 5);
        for (const auto& e : r.events)
            if (e.what == "offline gift") {
                EXPECT_GT(std::stoll(e.detail), 0) << e.t;
            }
        EXPECT_EQ(Events(r, "advert", "offline gift"), ads ? 5 : 0);
        if (!ads) {
            EXPECT_EQ(Events(r, "advert"), 0);
        }
        // The free item is offered after five minutes of each launch.
        if (kSessionMinutes > 5.0) {
            EXPECT_GT(Events(r, "free item"), 0);
        }
        // The lane was empty after each start, and filled again.
        int restarts = 0;
        for (std::size_t i = 1; i < r.samples.size(); ++i)
            restarts += r.samples[i].runners == 0 && r.samples[i - 1].runners > 0;
        EXPECT_GE(restarts, 1);
        EXPECT_GT(r.samples.back().runners, 0);
        // Progress carried over: the later sessions made kinds the first did not.
        int firstSessionBest = 1;
        for (const auto& s : r.samples)
            if (s.t <= kSessionMinutes * 60.0)
                firstSessionBest = std::max(firstSessionBest, s.bestKind);
        EXPECT_GT(r.samples.back().bestKind, firstSessionBest);
        EXPECT_GE(BalanceReport::DayOfLevel(r, 2), 1);
    }
}

// A player with a budget of six videos an hour watches no more, in any hour; without one the
// same bot watches far more.
TEST(Pacing, TheAdvertBudgetHolds) {
    Simulation::Options o;
    o.ads = true;
    o.hours = kPlayedHours < 1.0 ? 0.25 : 1.0;
    o.adsPerHour = 6.0;
    const Simulation::Result budget = Simulation(o).Run();
    std::vector<double> times;
    for (const auto& e : budget.events)
        if (e.what == "advert") times.push_back(e.calendar);
    for (std::size_t i = 0; i + 6 < times.size(); ++i)
        EXPECT_GE(times[i + 6] - times[i], 3600.0 - 5.0) << "seven videos within an hour";
    EXPECT_GE(times.size(), 4u);
    o.adsPerHour = 0.0;
    const Simulation::Result free = Simulation(o).Run();
    EXPECT_GT(Events(free, "advert"), static_cast<int>(times.size()) + 4);
}

// Each "Line" upgrade shortens the lap so that a runner earns at least 10 % more a minute
// than before it.
TEST(Pacing, EachLineStepRaisesIncomeByATenth) {
    const auto rows = StepCheck::LineTable();
    ASSERT_EQ(rows.size(), 8u);
    for (std::size_t i = 1; i < rows.size(); ++i) {
        if (rows[i].kind != rows[i - 1].kind) continue;
        SCOPED_TRACE("kind " + std::to_string(rows[i].kind) + ", Line " +
                     std::to_string(rows[i].line));
        ASSERT_GT(rows[i - 1].earned, 0);
        EXPECT_GE(static_cast<double>(rows[i].earned),
                  1.10 * static_cast<double>(rows[i - 1].earned));
    }
}

// The checks fail when the content breaks: a game where nothing earns and the starting money
// buys nothing is a dead end; an earning that a few laps carry past the 64-bit limit is
// caught as played (the game holds money at the limit rather than wrapping).
TEST(Pacing, ChecksCatchBrokenContent) {
    struct Case {
        const char* name;
        std::function<void(Resources&)> content;
        const char* expected;
    };
    auto table = [](Resources& res, const char* path, int line, const std::string& value) {
        std::string text(*res.Text(path));
        std::size_t at = 0;
        for (int i = 0; i < line; ++i) at = text.find('\n', at) + 1;
        text.replace(at, text.find('\n', at) - at, value);
        res.AddText(path, text);
    };
    const Case cases[] = {
        {"nothing earns, no starting money",
         [&](Resources& res) {
             table(res, "textFiles/config", 5, "0");
             for (int k = 1; k <= 50; ++k) table(res, "textFiles/itemEarning", k, "0");
         },
         "dead end"},
        {"every lap pays 4e18",
         [&](Resources& res) {
             for (int k = 1; k <= 50; ++k)
                 table(res, "textFiles/itemEarning", k, "4000000000000000000");
         },
         "money left 64 bits"},
    };
    for (const Case& c : cases) {
        Simulation::Options o;
        o.hours = 0.05;  // three minutes: the dead end shows after one, the overflow in laps
        o.seed = 1;
        o.content = c.content;
        const Simulation::Result r = Simulation(o).Run();
        bool caught = false;
        for (const std::string& p : r.problems) caught = caught || p.find(c.expected) != p.npos;
        EXPECT_TRUE(caught) << c.name << ": no \"" << c.expected << "\" among" << Problems(r);
    }
}

}  // namespace
}  // namespace qv
