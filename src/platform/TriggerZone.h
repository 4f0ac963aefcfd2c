#pragma once

#include "platform/Component.h"
#include "platform/Math.h"

namespace qv {

// An axis-aligned rectangle in canvas space. Each fixed step the engine tells both objects,
// once, about every pair of zones that has begun to overlap.
class TriggerZone : public Component {
    QV_COMPONENT(TriggerZone)
  public:
    Vec2 size{0.0f, 0.0f};  // zero: the object's own rectangle
    Vec2 offset{0.0f, 0.0f};
    // Two zones meet only when each one's layer is in the other's mask, so a scene can keep
    // unrelated sensors apart (things on the track never disturb a drop on the board).
    unsigned layer = 1u;
    unsigned mask = ~0u;

    TriggerZone() = default;
    explicit TriggerZone(Vec2 s) : size(s) {}
    ~TriggerZone() override;

    Rect Bounds() const;
    bool Meets(const TriggerZone& other) const {
        return (layer & other.mask) != 0 && (other.layer & mask) != 0;
    }
    std::uint64_t zoneId() const { return zoneId_; }

    void OnCreate() override;

  private:
    std::uint64_t zoneId_ = 0;
    bool registered_ = false;
};

}  // namespace qv
