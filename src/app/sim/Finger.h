#pragma once

#include <deque>

#include "platform/Math.h"

namespace qv {

class Engine;

// One finger on the touch screen: plays a gesture as queued pointer events spread over time,
// the way a hand would, so every handler sees what a real touch gives it. Its pace is set in
// frames of 1/60 s (what the scenario runner uses) and kept in seconds at any frame step.
// Call BeforeFrame() before each engine frame.
class Finger {
  public:
    // Press, one frame, release, one frame.
    void Tap(Vec2 p);
    // Carries an item: press, three frames, five moves of three frames each, release, three
    // frames, so the fixed steps (and with them the trigger zones) see every position.
    void Drag(Vec2 from, Vec2 to);
    // Slides a shelf: like a drag, but the finger rests at the end before it lifts, so the
    // shelf stops where it was put instead of gliding on.
    void Swipe(Vec2 from, Vec2 to);
    // Nothing but time: the hand waits `frames` frames.
    void Wait(int frames);

    // The game was closed: whatever the hand was doing ends with it.
    void Clear() {
        steps_.clear();
        wait_ = 0;
    }

    bool Busy() const { return !steps_.empty() || wait_ > 0; }
    // `dt`: the frame step the engine is about to run.
    void BeforeFrame(Engine& engine, float dt);

  private:
    enum class Kind { Press, Move, Release, Wait };
    struct Step {
        Kind kind;
        Vec2 p;
        int frames;  // frames of 1/60 s to run after this step, at least 1
    };
    void Carry(Vec2 from, Vec2 to, int restFrames);

    std::deque<Step> steps_;
    int wait_ = 0;
};

}  // namespace qv
