#include "platform/FramePacer.h"

#include <algorithm>

namespace qv {

void FramePacer::FrameDone(bool changed, bool input) {
    if (changed || input)
        still_ = 0;
    else if (still_ < kStillFramesBeforeCalm)
        ++still_;
}

double FramePacer::Interval(double untilScheduled) const {
    if (!calm()) return kFrame;
    // A timer due sooner than a full frame still waits for the next frame, as at full rate.
    return std::clamp(untilScheduled, kFrame, kCalmFrame);
}

}  // namespace qv
