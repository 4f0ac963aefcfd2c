// The pacing checks: a bot plays the game as a player would, and the suite fails when the
// content breaks the pacing. In the sanitizer build (QV_SIM_SHORT) frames cost many times
// more, so the long runs play a shorter stretch there; the tables' bounds still carry each run
// on to 100 hours.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/Resources.h"

#include "app/sim/Simulation.h"

namespace qv {
namespace {

#ifdef QV_SIM_SHORT
constexpr double kPlayedHours = 0.25;
#else
constexpr double kPlayedHours = 4.0;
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
