/*
 * Gives each zone a fresh id, keeps it registered with the engine from OnCreate until destruction,
 * and works out its rectangle.
 */
#include "platform/TriggerZone.h"

#include <atomic>

#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"

namespace qv {

namespace {
std::atomic<std::uint64_t> nextZoneId{1};
}

void TriggerZone::OnCreate() {
    zoneId_ = nextZoneId++;
    engine().AddZone(this);
    registered_ = true;
}

TriggerZone::~TriggerZone() {
    // A zone destroyed before OnCreate was never added, so it has nothing to remove.
    if (registered_) engine().RemoveZone(this);
}

Rect TriggerZone::Bounds() const {
    Rect r = gameObject().WorldRect();
    // One positive side replaces both: a size of (50, 0) gives a rectangle of no height about the
    // centre.
    if (size.x > 0.0f || size.y > 0.0f) {
        Vec2 c = r.Centre();
        r = {c.x - size.x * 0.5f, c.y - size.y * 0.5f, size.x, size.y};
    }
    r.x += offset.x;
    r.y += offset.y;
    return r;
}

// Nothing to read: tools see it through its object.
void TriggerZone::Register(ComponentRegistry&) {}

}  // namespace qv
