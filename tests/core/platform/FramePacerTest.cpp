#include "platform/FramePacer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/Engine.h"

namespace qv {
namespace {

TEST(FramePacer, CalmsAfterStillFramesWithoutInputAndWakesForChangesInputAndTimers) {
    FramePacer p;
    EXPECT_EQ(p.Interval(1e9), FramePacer::kFrame);
    for (int i = 1; i < FramePacer::kStillFramesBeforeCalm; ++i) p.FrameDone(false, false);
    EXPECT_FALSE(p.calm());
    p.FrameDone(false, false);
    EXPECT_TRUE(p.calm());
    EXPECT_EQ(p.Interval(INFINITY), FramePacer::kCalmFrame);
    EXPECT_EQ(p.Interval(0.03), 0.03);                // a timer due before the calm frame
    EXPECT_EQ(p.Interval(-1.0), FramePacer::kFrame);  // one already due: the next frame
    // The calm interval never makes a frame longer than the engine takes whole.
    EXPECT_LT(FramePacer::kCalmFrame, 0.1);
    EXPECT_LT(FramePacer::kCalmFrame, 8 * Engine::kFixedStep);

    p.FrameDone(false, true);  // a touch or a window event
    EXPECT_FALSE(p.calm());
    for (int i = 0; i < FramePacer::kStillFramesBeforeCalm; ++i) p.FrameDone(false, false);
    EXPECT_TRUE(p.calm());
    p.FrameDone(true, false);  // something moved on screen
    EXPECT_EQ(p.Interval(INFINITY), FramePacer::kFrame);
}

}  // namespace
}  // namespace qv
