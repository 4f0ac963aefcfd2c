#include "scenes/game/PointingHand.h"

#include <cmath>

#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"

namespace qv::game {

void PointingHand::OnEnable() {
    t_ = 0.0f;
    gameObject().SetWorldPosition(from);
}

void PointingHand::Update(float dt) {
    t_ += dt;
    if (t_ >= period) t_ -= period;
    const float k = std::min(1.0f, t_ / (period * 0.65f));
    const float eased = k * k * (3.0f - 2.0f * k);
    Vec2 at = from + (to - from) * eased;
    // A tap is a little press and lift.
    if (from.x == to.x && from.y == to.y) at.y += std::sin(k * 3.1415927f) * 28.0f;
    gameObject().SetWorldPosition(at);
}

// Nothing to read: tools see it through its object.
void PointingHand::Register(ComponentRegistry&) {}

}  // namespace qv::game
