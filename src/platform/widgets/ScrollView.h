#pragma once

#include <cstdint>

#include "platform/Component.h"
#include "platform/Math.h"

namespace qv {

class GameObject;

// On a viewport object whose single child, the content, holds a row (or column) of tiles.
// A drag scrolls the content along the axis, a released fling glides on and slows down, and
// the content never scrolls past its first or last tile. The viewport clips its children:
// tiles outside it are neither drawn nor touched.
//
// The scroll view places the content: top-left at the viewport's, the viewport's size, moved
// back by the offset along the axis. The tiles are laid out from the content's start (by hand
// or a GridLayout with centre off) and the row ends as far past its last tile as it begins
// before its first. A press on a tile's button still taps it; once the finger passes the drag
// threshold the touch scrolls and the button is not pressed. A tile with drag handling of its
// own keeps its drags. Idle, it only re-measures the row at layout (tiles may come and go).
class ScrollView : public Component {
    QV_COMPONENT(ScrollView)
  public:
    enum class Axis : std::uint8_t { Horizontal, Vertical };
    Axis axis = Axis::Horizontal;
    // A fling's speed falls by e every `decay` seconds; it stops below `stopSpeed` pixels/s.
    float decay = 0.325f;
    float stopSpeed = 20.0f;

    // Canvas pixels the content is scrolled by, 0 (the start) to maxOffset().
    float offset() const { return offset_; }
    float maxOffset() const;
    float velocity() const { return velocity_; }
    bool moving() const { return gliding_ || dragging_; }
    GameObject* content() const;

    // Jumps there (clamped) and stops any glide.
    void ScrollTo(float offset);
    // The least scroll that shows the whole of `child` (a tile, or anything below the content);
    // centred when it is wider than the viewport.
    void ScrollToChild(const GameObject& child);

    unsigned PointerEvents() const override {
        return kPointerDown | kPointerDrag | kPointerEndDrag;
    }
    void OnPointerDown(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnEndDrag(const PointerEventData& e) override;
    // The whole viewport takes touches, so a drag between tiles scrolls too.
    bool IsRaycastTarget() const override { return true; }
    bool ClipsChildren() const override { return true; }
    bool ClaimsDrag() const override { return true; }
    void Update(float dt) override;
    void Arrange() override;

  private:
    float Along(Vec2 v) const { return axis == Axis::Horizontal ? v.x : v.y; }
    // The content's length along the axis, from its tiles as they are placed now.
    float ContentLength() const;
    float Clamped(float offset) const;
    void Place();
    void BeginDrag(const PointerEventData& e);
    void Sample(float finger);

    float offset_ = 0.0f;
    float velocity_ = 0.0f;  // of the offset, pixels per second
    bool dragging_ = false;
    bool gliding_ = false;
    std::uint64_t dragTouch_ = 0;  // the engine's touch count when this drag began
    float lastFinger_ = 0.0f;      // along the axis, at the last drag event
    double sampleTime_ = 0.0;      // the finger's last sample, for the release speed
    float sampleFinger_ = 0.0f;
    bool speedKnown_ = false;
};

}  // namespace qv
