#pragma once

namespace qv {

// How long a real-time loop waits between frames. Frames come at the full rate while the
// screen changes or the player touches it. Once the same picture has been shown for a while,
// with no input, frames come at the calm rate, or sooner when the engine has a timer or
// sequence due: a still screen then costs a few short frames a second. The loop wakes at once
// on input, so a touch is never late. Frame logic is unchanged: each frame's dt is the real
// time since the last one (the engine steps a long one in short sub-steps), and the calm
// interval stays below the longest dt a loop hands over (0.1 s) and below the engine's
// fixed-step backlog (8 steps of 0.02 s).
class FramePacer {
  public:
    static constexpr double kFrame = 1.0 / 60.0;
    static constexpr double kCalmFrame = 1.0 / 20.0;
    // Unchanged frames without input before the loop calms down.
    static constexpr int kStillFramesBeforeCalm = 30;

    // After each frame: whether it showed something new, whether any input or window event
    // came in for it.
    void FrameDone(bool changed, bool input);
    bool calm() const { return still_ >= kStillFramesBeforeCalm; }
    // Seconds from the start of one frame to the start of the next; `untilScheduled` is how
    // long until the engine's next timer or sequence is due.
    double Interval(double untilScheduled) const;

  private:
    int still_ = 0;
};

}  // namespace qv
