#pragma once

#include <vector>

namespace qv {

// How the frame step changes what the track pays: one runner of a kind on the lane, played
// for a stretch of game time at each frame step, its laps counted from the money it earned.
// Runners move once a frame and stop at each corner, so a coarse step makes laps longer, and
// a step that carries a runner past the whole pay zone would lose a payout.
class StepCheck {
  public:
    struct Row {
        int kind = 0;
        bool doubleSpeed = false;
        float dt = 0.0f;
        long long laps = 0;
    };
    // Double speed lasts 150 s, so a stretch with it should be shorter.
    static Row Laps(int kind, bool doubleSpeed, float dt, double seconds);
    // The standard table: kinds 1, 10, 25, 40 and 50, without double speed for 600 s and with
    // it for 140 s, at 1/120, 1/60, 1/30, 1/20 and 1/10 s.
    static std::vector<Row> Table();
};

}  // namespace qv
