#include "income/ItemAI.h"

#include <cstddef>
#include <cstdint>

#include "platform/ComponentRegistry.h"
#include "platform/FieldValues.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/NumberText.h"
#include "platform/PrefStore.h"
#include "platform/Scene.h"
#include "state/Constants.h"
#include "state/ItemDataBase.h"

namespace qv {

void ItemAI::OnStart() {
    GameObject* db = scene().FindWithTag("ItemDataBase");
    itemDB = db ? db->GetComponent<ItemDataBase>() : nullptr;
    std::int32_t k = 0;
    // A runner without a kind or a speed keeps speed 0 and stands still.
    if (!itemDB || !ParseInt32(gameObject().tag(), k) || k < 0 ||
        static_cast<std::size_t>(k) >= itemDB->speed.size())
        return;
    moveSpeed = itemDB->speed[static_cast<std::size_t>(k)];
    defaultSpeed = moveSpeed;
}

void ItemAI::OnEnable() {
    waypointIndex = 0;
    if (!waypoints.empty() && waypoints[0])
        gameObject().SetSpacePosition(waypoints[0]->SpacePosition());
}

void ItemAI::Update(float dt) {
    if (waypointIndex < 0 || static_cast<std::size_t>(waypointIndex) >= waypoints.size()) return;
    const GameObject* waypoint = waypoints[static_cast<std::size_t>(waypointIndex)];
    if (!waypoint) return;

    // Track units: the speeds and the 20-unit lap are measured there, not in pixels.
    const Vec2 target = waypoint->SpacePosition();
    const Vec2 next = MoveTowards(gameObject().SpacePosition(), target, moveSpeed * dt);
    gameObject().SetSpacePosition(next);

    // Judged on the point just stepped to: reading the position back through the parents'
    // rectangles can be a rounding step off, which would hold the runner at the waypoint.
    if (Distance(next, target) < 0.00001f) ++waypointIndex;
    if (waypointIndex == static_cast<int>(waypoints.size())) waypointIndex = 0;

    moveSpeed = prefs().GetInt("x2Speed") == 1 ? defaultSpeed * 2.0f : defaultSpeed;
}

void ItemAI::Register(ComponentRegistry& r) {
    r.AddField("itemDB", &ItemAI::itemDB);
    r.AddField("waypoints", &ItemAI::waypoints);
    r.AddField("moveSpeed", &ItemAI::moveSpeed);
    r.AddField("defaultSpeed", &ItemAI::defaultSpeed);
    r.AddField("waypointIndex", &ItemAI::waypointIndex);
    r.AddField("s", &ItemAI::s);
}

}  // namespace qv
