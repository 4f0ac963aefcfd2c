#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace qv {

class DrawList;

// What a frame's motion asks of the loop: nothing moved, only calm motion (slow drift that
// looks the same at half the rate), or anything else, which gets every frame.
enum class Pace : std::uint8_t { None, Calm, Full };

// How long a real-time loop waits between frames. Frames come at the full rate while the
// screen changes or the player touches it. Once the same picture has been shown for a while,
// with no input, the screen is still and frames come at the still rate, or sooner when the
// engine has a timer or sequence due: a still screen then costs a few short frames a second.
// The loop wakes at once on input, so a touch is never late. Frame logic is unchanged: each
// frame's dt is the real time since the last one (the engine steps a long one in short
// sub-steps), and the still interval stays below the longest dt a loop hands over (0.1 s) and
// below the engine's fixed-step backlog (8 steps of 0.02 s).
//
// A loop may also pace moving frames (the browser does; the desktop does not): when the only
// thing that moved was calm motion, with no full motion for a moment and no input for a while,
// it runs at the calm pace. A timer due sooner still gets its frame on time.
class FramePacer {
  public:
    static constexpr double kFrame = 1.0 / 60.0;
    static constexpr double kStillFrame = 1.0 / 20.0;
    // Unchanged frames without input before the screen counts as still.
    static constexpr int kStillFramesBeforeRest = 30;
    static constexpr double kCalmFrame = 1.0 / 30.0;
    // The full pace holds this long after input, and after full motion, so a hand on the
    // game or an animation with pauses in it never stutters between paces.
    static constexpr double kFullAfterInput = 2.0;
    static constexpr double kFullAfterMotion = 0.5;

    // After each frame: whether it showed something new, whether any input or window event
    // came in for it.
    void FrameDone(bool changed, bool input);
    // The same, for a loop that paces motion: what the frame's motion asked for and the time
    // (seconds, any steady clock).
    void FrameDone(bool changed, bool input, Pace motion, double now);
    bool still() const { return still_ >= kStillFramesBeforeRest; }
    // Seconds from the start of one frame to the start of the next; `untilScheduled` is how
    // long until the engine's next timer or sequence is due.
    double Interval(double untilScheduled) const;
    // The pace for the next frame while the screen moves (not still): Calm or Full.
    Pace pace() const { return calmPace_ ? Pace::Calm : Pace::Full; }
    // While it moves at the calm pace, the wait to the next frame: a calm frame, or less when
    // a timer is due sooner (never less than a frame).
    double CalmInterval(double untilScheduled) const;

    // What moved between the last list given and this one: Full when any command outside the
    // calm spans ([first, end) indices into the list) changed, appeared or went, Calm when only
    // commands within them did, None when the list is the same. The first list counts as Full.
    Pace Motion(const DrawList& list, const std::vector<std::pair<std::size_t, std::size_t>>& calm);

  private:
    int still_ = 0;
    bool calmPace_ = false;
    double fullUntil_ = -1.0;  // the full pace holds until then
    bool seen_ = false;
    std::uint64_t fullHash_ = 0, calmHash_ = 0;
};

}  // namespace qv
