/*
 * Checks the two play clocks, a running total and one that begins again at each start, together
 * with the text made from them. Frames add their time to the float keys "timer" and "timerToday",
 * and ClockText turns seconds into the saved strings. ClockText also leaves its three parts in
 * static fields, which every caller shares.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "income/DataInGame.h"
#include "platform/PrefStore.h"
#include "support/GameHarness.h"

namespace qv {
namespace {

using testing::GameHarness;

TEST(PlayClocks, ClockText) {
    // Hours have no upper limit and nothing is padded: 90061 s is 25 h, 1 min and 1 s. Negative
    // and NaN times read as zero.
    const std::pair<float, const char*> cases[] = {
        {0.0f, "0:0:0"},    {59.6f, "0:0:60"},    {3600.0f, "1:0:0"}, {4500.0f, "1:15:0"},
        {3725.4f, "1:2:5"}, {90061.0f, "25:1:1"}, {-3.0f, "0:0:0"},   {std::nanf(""), "0:0:0"},
    };
    for (auto [t, text] : cases) {
        EXPECT_EQ(DataInGame::ClockText(t), text) << t;
    }
    // Called again because the static parts belong to the latest call, which in the loop was the
    // NaN case.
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
    // The total goes from 100 to 102 s, written 0:1:42. The saved 50 s of today's clock are
    // dropped, leaving 2 s.
    game.Run(2.0f);
    PrefStore& p = game.prefs();
    EXPECT_NEAR(p.GetFloat("timer"), 102.0f, 0.05f);
    EXPECT_NEAR(p.GetFloat("timerToday"), 2.0f, 0.05f);
    EXPECT_EQ(p.GetString("timerSave"), "0:1:42");
    EXPECT_EQ(p.GetString("todayTimerSave"), "0:0:2");
    EXPECT_EQ(DataInGame::timerSave, "0:1:42");

    const float before = p.GetFloat("timer");
    game.Restart();
    // The restart runs one frame, so the total gains exactly that much, while today's clock holds
    // that frame alone and still reads 0:0:0.
    EXPECT_FLOAT_EQ(p.GetFloat("timer"), before + GameHarness::kFrame);
    EXPECT_NEAR(p.GetFloat("timerToday"), GameHarness::kFrame, 1e-6f);
    EXPECT_EQ(p.GetString("todayTimerSave"), "0:0:0");
}

TEST(PlayClocks, ADamagedTotalCountsFromZero) {
    using Stored = std::function<void(PrefStore&)>;
    // Values out of range and a value of the wrong type are handled alike: one log line, then
    // counting from zero, so one second of play reads 1.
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
    // Near a million, neighbouring floats lie 0.0625 apart, so shorter frame times can be rounded
    // away. The sum needs more precision than the stored key, and the tolerance below allows for
    // the key's own rounding.
    game.save = [](PrefStore& p) { p.SetFloat("timer", 1.0e6f); };
    game.Start();
    game.Run(1.0f);
    EXPECT_NEAR(game.prefs().GetFloat("timer"), 1.0e6f + 1.0f, 0.1f);
    EXPECT_EQ(game.CountLog("DataInGame: saved timer"), 0);
}

}  // namespace
}  // namespace qv
