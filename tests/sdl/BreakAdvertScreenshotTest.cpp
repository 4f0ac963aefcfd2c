#include <gtest/gtest.h>

#include <SDL.h>

#include "GameRun.h"
#include "SdlTestSupport.h"
#include "platform/AdSimulation.h"

namespace qv {
namespace {

using namespace sdltest;

// Closing the level-up screen is a break in play: the desktop's full-screen advert comes up a
// moment later, over the game, and goes when closed.
TEST(BreakAdvertScreenshot, ClosingTheLevelUpScreenBringsAFullScreenAdvert) {
    GameRun run;
    ASSERT_TRUE(run.host);
    ASSERT_TRUE(run.RestartWith([](PrefStore& p) {
        p.SetInt("Tutorial", 1);
        p.SetInt("1", 2);
        p.SetInt("ItemLevel", 7);
        p.SetInt("UpgradeLevel", 6);
        p.SetInt("StartingLevel", 0);
        p.SetFloat("percent", 84.0f);
    }));
    ASSERT_TRUE(run.engine().scene()->Find("LevelUp")->activeInHierarchy());
    EXPECT_FALSE(run.backend->ads.Overlay().visible());

    run.Tap(run.RectOf("LevelUp/Card/Continue").Centre());
    EXPECT_FALSE(run.engine().scene()->Find("LevelUp")->activeInHierarchy());
    // The advert loads in about a second of real time, and can be closed three seconds later.
    auto until = [&run](auto done) {
        for (int i = 0; i < 400 && !done(); ++i) {
            run.Frames(1);
            SDL_Delay(16);
        }
        return done();
    };
    ASSERT_TRUE(until([&run] { return run.backend->ads.Overlay().visible(); }));
    run.Frames(2);
    // The picture with the advert over the game, as the window shows it.
    RgbImage shot;
    run.backend->PumpEvents();
    run.host->Frame(1.0f / 60.0f);
    run.backend->PaintOverlays();
    ASSERT_TRUE(run.backend->Capture(shot));
    run.backend->Present();
    EXPECT_TRUE(WritePng(shot, (run.shots / "13-level-up-break-advert.png").string()));
    EXPECT_EQ(run.backend->ads.Overlay().kind, AdOverlay::Kind::Interstitial);
    ASSERT_TRUE(until([&run] { return run.backend->ads.Overlay().closable; }));
    run.Tap(AdSimulation::kCloseRect.Centre());
    run.Frames(2);
    EXPECT_FALSE(run.backend->ads.Overlay().visible());
    EXPECT_EQ(run.prefs().GetInt("TotalAdsNumber"), 0);  // it pays nothing and counts nothing
}

}  // namespace
}  // namespace qv
