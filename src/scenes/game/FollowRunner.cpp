#include "scenes/game/FollowRunner.h"

#include "income/Run.h"
#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "scenes/game/PointingHand.h"

namespace qv::game {

void FollowRunner::OnEnable() {
    Aim();
}

void FollowRunner::Update(float /*dt*/) {
    Aim();
}

void FollowRunner::Aim() {
    if (!run || !hand) return;
    for (GameObject* runner : run->ItemRunner) {
        if (!runner || !runner->activeInHierarchy()) continue;
        // The fingertip a little below the runner's centre, so the runner stays in sight.
        const Rect r = runner->WorldRect();
        hand->from = hand->to = {r.x + r.w * 0.5f, r.y + r.h * 0.6f};
        return;
    }
}

// Nothing to read: tools see it through its object.
void FollowRunner::Register(ComponentRegistry&) {}

}  // namespace qv::game
