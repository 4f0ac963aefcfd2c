#pragma once

#include <cstdint>
#include <vector>

namespace qv {

// How the frame step changes what the track pays: one runner of a kind on the lane, played
// for a stretch of game time at each frame step, its laps counted from the money it earned.
// Runners move once a step and stop at each corner; the engine splits a long frame into
// sub-steps of at most 1/60 s, so coarse frames should pay as fine ones do.
class StepCheck {
  public:
    struct Row {
        int kind = 0;
        bool doubleSpeed = false;
        float dt = 0.0f;
        long long laps = 0;
        int line = 0;             // "Line" upgrades bought: each shortens the lap
        std::int64_t earned = 0;  // money the runner earned in the stretch
        double seconds = 0.0;
    };
    // Double speed lasts 150 s, so a stretch with it should be shorter.
    static Row Laps(int kind, bool doubleSpeed, float dt, double seconds, int line = 0);
    // The standard table: kinds 1, 10, 25, 40 and 50, without double speed for 600 s and with
    // it for 140 s, at 1/120, 1/60, 1/30, 1/20 and 1/10 s.
    static std::vector<Row> Table();
    // What each "Line" step does to a runner's pay: kinds 10 and 40 for 600 s at 1/60 s,
    // with no "Line" bought and after one, two and three.
    static std::vector<Row> LineTable();
};

}  // namespace qv
