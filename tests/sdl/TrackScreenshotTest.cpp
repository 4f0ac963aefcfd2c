#include <gtest/gtest.h>

#include <string>

#include "GameRun.h"
#include "SdlTestSupport.h"

namespace qv {
namespace {

using namespace sdltest;

bool Chequer(Color p) {
    return (p.r > 230 && p.g > 230 && p.b > 230) || (p.r < 40 && p.g < 40 && p.b < 40);
}
bool Meadow(Color p) {
    return p.g > p.r + 30 && p.g > p.b + 20;
}
// The cinder look's red band.
bool Cinder(Color p) {
    return p.r > 150 && p.g < 100 && p.b < 80;
}

// A track several upgrades on: the fourth look (cinder), and the second start and finish
// lines, as a restored game shows them.
TEST(TrackScreenshot, ALaterLookAndTheSecondFinishLine) {
    GameRun run;
    ASSERT_TRUE(run.host);
    run.Frames(2);
    PrefStore& p = run.prefs();
    p.SetInt("Tutorial", 1);
    p.SetInt("1", 1);
    p.SetInt("Background", 3);
    p.SetInt("Start", 1);
    p.SetInt("Finish", 1);
    ASSERT_TRUE(run.host->Restart("game"));
    run.backend->Attach(*run.host);
    run.PastTheCover();
    const RgbImage shot = run.Shot("16-track-cinder-second-finish");

    const Rect track = run.Screen(run.RectOf("Track"));
    EXPECT_LT(CountPixels(shot, track, Meadow), 200);  // the meadow lies under it, unpainted
    EXPECT_GT(CountPixels(shot, track, Cinder), 20000);
    // The loop is a unit shorter now (7 units wide, the track 5 high): the chequered line
    // crosses its new right-hand side, and past it, where the first line reached, lies the
    // ground outside the band.
    const Rect second = run.Screen(run.RectOf("Track/Finishes/Finish 1"));
    const Rect first = run.Screen(run.RectOf("Track/Finishes/Finish 0"));
    EXPECT_GT(CountPixels(shot, second, Chequer), static_cast<int>(second.w * second.h * 0.8f));
    const Rect beyond{second.x + second.w + 2, first.y, first.x + first.w - second.x - second.w - 2,
                      first.h};
    ASSERT_GT(beyond.w, 0);
    EXPECT_LT(CountPixels(shot, beyond, Chequer), 10);
    EXPECT_LT(CountPixels(shot, beyond, Cinder), 10);
    const Rect band = run.Screen(run.RectOf("Track/Backgrounds/Background 3/Cinder/Loop"));
    EXPECT_NEAR(band.w, 7 * run.Screen(run.RectOf("Track")).h / 5, 4);
}

// Every look the levels and purchases bring (twenty) is told apart from the one before it at
// a glance.
TEST(TrackScreenshot, EachLookDiffersFromTheOneBefore) {
    GameRun run;
    ASSERT_TRUE(run.host);
    run.Frames(2);
    RgbImage before;
    Rect track;
    for (int look = 0; look < 20; ++look) {
        SCOPED_TRACE(look);
        run.prefs().SetInt("Tutorial", 1);
        run.prefs().SetInt("Background", look);
        ASSERT_TRUE(run.host->Restart("game"));
        run.backend->Attach(*run.host);
        run.PastTheCover();
        const RgbImage shot = run.Shot("17-track-look-" + std::to_string(look));
        track = run.Screen(run.RectOf("Track"));
        if (look > 0) {
            EXPECT_GT(DifferingPixels(before, shot, track),
                      static_cast<int>(track.w * track.h * 0.6f));
        }
        before = shot;
    }
}

}  // namespace
}  // namespace qv
