#include "app/sim/Finger.h"

#include <algorithm>
#include <cmath>

#include "platform/Engine.h"

namespace qv {

void Finger::Tap(Vec2 p) {
    steps_.push_back({Kind::Press, p, 1});
    steps_.push_back({Kind::Release, p, 1});
}

void Finger::Drag(Vec2 from, Vec2 to) {
    Carry(from, to, 3);
}

void Finger::Swipe(Vec2 from, Vec2 to) {
    // Resting a tenth of a second leaves the shelf no release speed to glide with.
    Carry(from, to, 8);
}

void Finger::Wait(int frames) {
    if (frames > 0) steps_.push_back({Kind::Wait, {}, frames});
}

void Finger::Carry(Vec2 from, Vec2 to, int restFrames) {
    steps_.push_back({Kind::Press, from, 3});
    for (int k = 1; k <= 5; ++k) {
        const Vec2 p = k == 5 ? to : from + (to - from) * (static_cast<float>(k) / 5.0f);
        steps_.push_back({Kind::Move, p, k == 5 ? restFrames : 3});
    }
    steps_.push_back({Kind::Release, to, 3});
}

void Finger::BeforeFrame(Engine& engine, float dt) {
    if (wait_ > 0) {
        --wait_;
        return;
    }
    if (steps_.empty()) return;
    const Step s = steps_.front();
    steps_.pop_front();
    switch (s.kind) {
        case Kind::Press:
            engine.PointerPress(s.p);
            break;
        case Kind::Move:
            engine.PointerMove(s.p);
            break;
        case Kind::Release:
            engine.PointerRelease();
            break;
        case Kind::Wait:
            break;
    }
    // The frame about to run is the first of the step's frames; at another frame step the
    // step lasts as long in seconds, and at least that one frame.
    constexpr double kPace = 1.0 / 60.0;
    const int frames = std::max(1, static_cast<int>(std::ceil(s.frames * kPace / dt - 1e-6)));
    wait_ = frames - 1;
}

}  // namespace qv
