/*
 * Tests the score rules on a small engine with one scene and one object instead of the whole game.
 * HighScore reads "level" and "score" from the PrefStore, adds the table entry for that level and
 * writes the sum back. The level gift also depends on two keys per level, one saying the board
 * granted its slots and one saying the score was paid.
 */
#include "income/HighScore.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/PrefStore.h"
#include "platform/Scene.h"

namespace qv {
namespace {

constexpr std::int32_t kMax32 = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin32 = std::numeric_limits<std::int32_t>::min();

// Members are destroyed in reverse order, so the log and store outlive the engine that points to
// them. The scene owns hs, which stays null until the scene is built.
struct HighScoreFixture : ::testing::Test {
    Log log;
    PrefStore prefs;
    Engine engine{Services{.prefs = &prefs, .log = &log}};
    HighScore* hs = nullptr;

    void SetUp() override {
        engine.RegisterScene(1, "game", [this](Scene& s) {
            GameObject* camera = s.CreateObject("Main Camera");
            camera->SetTag("MainCamera");
            hs = camera->AddComponent<HighScore>();
            // Level n uses entry n - 1: level 1 adds 10 and level 3 adds 60. The gift table is
            // shorter and ends at level 2.
            hs->levelAddScore = {10, 25, 60};
            hs->levelGiftScore = {100, 200};
        });
        ASSERT_TRUE(engine.LoadScene("game"));
        engine.Frame(0.0f);
    }
};

TEST_F(HighScoreFixture, EachMergeAddsTheCurrentLevelsShare) {
    prefs.SetInt("level", 1);
    prefs.SetInt("score", 0);
    hs->UpdateScore();
    EXPECT_EQ(prefs.GetInt("score"), 10);
    hs->UpdateScore();
    EXPECT_EQ(prefs.GetInt("score"), 20);
    prefs.SetInt("level", 3);
    hs->UpdateScore();
    EXPECT_EQ(prefs.GetInt("score"), 80);
    EXPECT_EQ(hs->score, 80);
    // The store is the master copy: a score written elsewhere is what gets added to.
    prefs.SetInt("score", 1000);
    prefs.SetInt("level", 2);
    // The field still holds 80 here. Adding to it would give 105, whereas the stored 1000 plus 25
    // gives 1025.
    hs->UpdateScore();
    EXPECT_EQ(prefs.GetInt("score"), 1025);
}

TEST_F(HighScoreFixture, LevelGiftPaysOnceAndOnlyForSlotsTheBoardGranted) {
    prefs.SetInt("level", 2);
    prefs.SetInt("score", 1000);
    hs->LevelGiftScore();  // the board has not granted level 2's slots
    EXPECT_EQ(prefs.GetInt("score"), 1000);
    prefs.SetInt("LevelGift2", 1);
    // Pays 200 and sets LevelGiftCollected2, which makes the two further calls below pay nothing.
    hs->LevelGiftScore();
    EXPECT_EQ(prefs.GetInt("score"), 1200);
    EXPECT_EQ(prefs.GetInt("LevelGiftCollected2"), 1);
    hs->LevelGiftScore();
    hs->LevelGiftScore();
    EXPECT_EQ(prefs.GetInt("score"), 1200);
    // Each level's gift is its own.
    prefs.SetInt("level", 1);
    prefs.SetInt("LevelGift1", 1);
    hs->LevelGiftScore();
    EXPECT_EQ(prefs.GetInt("score"), 1300);
}

TEST_F(HighScoreFixture, LevelWithoutAnEntryAddsNothing) {
    prefs.SetInt("score", 7);
    // 0 and 4 lie just outside the three entries. With the smallest integer, subtracting 1 before
    // checking the range would overflow.
    for (std::int32_t level : {0, -3, 4, kMin32, kMax32}) {
        prefs.SetInt("level", level);
        hs->UpdateScore();
        EXPECT_EQ(prefs.GetInt("score"), 7) << level;
    }
    prefs.SetInt("level", 3);
    prefs.SetInt("LevelGift3", 1);
    hs->LevelGiftScore();  // the gift table stops at level 2
    EXPECT_EQ(prefs.GetInt("score"), 7);
    // The field keeps its starting 0 although the store says 7: it is not refreshed when nothing
    // is added.
    EXPECT_EQ(hs->score, 0);
}

TEST_F(HighScoreFixture, ScoreStopsAtThe32BitLimits) {
    prefs.SetInt("level", 3);
    prefs.SetInt("score", kMax32 - 5);
    // 60 more would pass the limit by 55. Signed overflow is undefined, so the sum has to be
    // clamped and not left to wrap.
    hs->UpdateScore();
    EXPECT_EQ(prefs.GetInt("score"), kMax32);
    // A negative share tests the lower end: 10 above the minimum, minus 50, stops at the minimum.
    hs->levelAddScore = {-50};
    prefs.SetInt("level", 1);
    prefs.SetInt("score", kMin32 + 10);
    hs->UpdateScore();
    EXPECT_EQ(prefs.GetInt("score"), kMin32);
}

}  // namespace
}  // namespace qv
