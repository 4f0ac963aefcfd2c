#pragma once

#include "platform/Component.h"
#include "platform/Math.h"

namespace qv::game {

// Scene glue: a pointing hand that keeps showing a gesture while its object is shown. With
// `from` and `to` apart it slides from one to the other (a drag) and starts again; with them
// equal it taps, bobbing on the spot. Canvas pixels; the object's pivot is the fingertip.
class PointingHand : public Component {
    QV_COMPONENT(PointingHand)
  public:
    Vec2 from{0.0f, 0.0f};
    Vec2 to{0.0f, 0.0f};
    float period = 1.6f;  // seconds for one gesture, the pause at its end included

    void OnEnable() override;
    void Update(float dt) override;

  private:
    float t_ = 0.0f;
};

}  // namespace qv::game
