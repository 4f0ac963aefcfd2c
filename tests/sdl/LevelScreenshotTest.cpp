#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

#include "GameRun.h"
#include "SdlTestSupport.h"
#include "platform/DrawList.h"

namespace qv {
namespace {

using namespace sdltest;

bool Amber(Color p) {
    return p.r > 200 && p.g > 140 && p.g < 230 && p.b < 120;
}

// The first level-up of a game, with its gift, and the new kind's explosion behind it.
TEST(LevelScreenshot, TheFirstLevelUpAndTheNewKindsExplosion) {
    GameRun run;
    ASSERT_TRUE(run.host);
    // No full-screen advert at the card's close: on a slow run it would load in time and take
    // the taps this test makes.
    run.backend->ads.SetNoFill(true);
    // One kind short of the first era's seven.
    ASSERT_TRUE(run.RestartWith([](PrefStore& p) {
        p.SetInt("Tutorial", 1);
        p.SetInt("1", 2);
        p.SetInt("ItemLevel", 7);
        p.SetInt("UpgradeLevel", 6);
        p.SetInt("StartingLevel", 0);
        p.SetFloat("percent", 84.0f);
    }));
    ASSERT_EQ(run.prefs().GetInt("level"), 2);

    const RgbImage up = run.Shot("13-level-up");
    EXPECT_EQ(run.TextAt("LevelUp/Card/Badge/Number"), "2");
    EXPECT_EQ(run.TextAt("LevelUp/Card/Name"), "Bronze Age");
    EXPECT_GT(CountPixels(up, run.Screen(run.RectOf("LevelUp/Card/Badge")), Amber), 8000);
    // The description is wrapped onto lines of its own, each inside the card.
    const Rect desc = run.RectOf("LevelUp/Card/Description");
    int lines = 0;
    for (const DrawCommand& c : run.engine().drawList().commands())
        if (c.kind == DrawCommand::Kind::Text && c.rect.x == desc.x && c.rect.y == desc.y) ++lines;
    EXPECT_EQ(lines, 1);  // one label; the renderer breaks it
    EXPECT_TRUE(run.engine().scene()->Find("LevelUp/Card/Award")->activeInHierarchy());
    // Everything behind the card is dimmed.
    const Rect bin = run.RectOf("BottomBar/Trash");
    EXPECT_LT(CountPixels(up, run.Screen(bin), [](Color c) { return c.r > 150; }), 100);

    run.Tap(run.RectOf("LevelUp/Card/Continue").Centre());
    EXPECT_FALSE(run.engine().scene()->Find("LevelUp")->activeInHierarchy());
    // The explosion goes on behind the new kind for the rest of its 2.3 s.
    const Rect boom = run.RectOf("NewItemMerge/Boom");
    const RgbImage early = run.Shot("14-new-kind-explosion");
    run.Frames(12);
    const RgbImage later = run.Shot("15-new-kind-explosion-later");
    EXPECT_GT(DifferingPixels(early, later, run.Screen(boom)), 2000);
    EXPECT_EQ(run.TextAt("TopBar/Level/Badge/Number"), "2");

    // Closed with Continue, the gift waits on the era's screen; once collected it is gone.
    run.Frames(150);
    run.Tap(run.RectOf("TopBar/Level").Centre());
    ASSERT_TRUE(run.engine().scene()->Find("LevelUp/Card/Award")->activeInHierarchy());
    const std::int32_t score = run.prefs().GetInt("score");
    run.Tap(run.RectOf("LevelUp/Card/Award").Centre());
    EXPECT_EQ(run.prefs().GetInt("score"), score + 100);
    run.Tap(run.RectOf("TopBar/Level").Centre());
    ASSERT_TRUE(run.engine().scene()->Find("LevelUp")->activeInHierarchy());
    const RgbImage collected = run.Shot("16-level-screen-gift-collected");
    EXPECT_FALSE(run.engine().scene()->Find("LevelUp/Card/Award")->activeInHierarchy());
    const Rect award = run.RectOf("LevelUp/Card/Award");
    EXPECT_EQ(CountPixels(collected, run.Screen(award), [](Color c) { return c.g > 150; }), 0);
}

}  // namespace
}  // namespace qv
