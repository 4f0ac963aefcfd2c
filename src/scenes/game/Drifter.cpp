/*
 * Runs one repeating clock, a crossing followed by a rest, and derives both visibility and
 * position from it. Images and texts are switched off during the rest while the object stays
 * active, so the clock keeps counting.
 */
#include "scenes/game/Drifter.h"

#include <cmath>

#include "board/Inventory.h"
#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Text.h"

namespace qv::game {

void Drifter::Visible(bool visible) {
    if (visible == visible_) return;
    visible_ = visible;
    GameObject& self = gameObject();
    // Index -1 stands for the object itself; deeper descendants are not switched.
    for (int i = -1; i < self.childCount(); ++i) {
        GameObject* o = i < 0 ? &self : self.GetChild(i);
        if (auto* image = o->GetComponent<Image>()) image->SetEnabled(visible);
        if (auto* text = o->GetComponent<Text>()) text->SetEnabled(visible);
    }
}

void Drifter::OnStart() {
    gameObject().calmMotion = true;
}

void Drifter::Update(float dt) {
    // Without a board it is touchable throughout.
    const bool touchable = !(board && board->draggedItemBool);
    if (touchable != touchable_) {
        touchable_ = touchable;
        if (auto* image = gameObject().GetComponent<Image>()) image->raycastTarget = touchable;
    }
    t_ += dt;
    // Subtracting keeps the overshoot: with the defaults, 20.05 becomes 0.05.
    if (t_ >= crossing + rest) t_ -= crossing + rest;
    const bool floating = t_ < crossing;
    // `visible_` still holds the last frame's state, so this must precede Visible() and sets one
    // timer per rest.
    if (visible_ && !floating) {
        // Nothing shows its return: a timer for it lets a sleeping frame loop wake in time.
        Invoke([] {}, crossing + rest - t_);
    }
    Visible(floating);
    if (!floating) return;
    const float k = t_ / crossing;
    Vec2 at = from + (to - from) * k;
    // Two full waves per crossing, with no offset at either end; k = 0.125 gives the full `bob`.
    at.y += std::sin(k * 6.2831853f * 2.0f) * bob;
    gameObject().SetWorldPosition(at);
}

// Nothing to read: tools see it through its object.
void Drifter::Register(ComponentRegistry&) {}

}  // namespace qv::game
