/*
 * On enabling and then each frame, turns the guide's two slot indices into the centres of the
 * board's children and gives them to the pointing hand. A negative index names no slot, and the
 * picture is then hidden.
 */
#include "scenes/game/DetourHand.h"

#include "board/Inventory.h"
#include "guide/Tutorial.h"
#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "scenes/game/PointingHand.h"

namespace qv::game {

void DetourHand::OnEnable() {
    Aim();
}

void DetourHand::Update(float /*dt*/) {
    Aim();
}

void DetourHand::Aim() {
    if (!guide || !guide->env || !hand) return;
    GameObject& board = guide->env->gameObject();
    GameObject* from = guide->detourFrom >= 0 ? board.GetChild(guide->detourFrom) : nullptr;
    GameObject* to = guide->detourTo >= 0 ? board.GetChild(guide->detourTo) : nullptr;
    // Only the picture is switched, so this component keeps updating and can show it again.
    if (picture && picture->enabled() != (from && to)) picture->SetEnabled(from && to);
    if (!from || !to) return;
    const Vec2 a = from->WorldRect().Centre(), b = to->WorldRect().Centre();
    // Placing the hand again with unchanged ends would undo any movement it has made since.
    if (a.x == hand->from.x && a.y == hand->from.y && b.x == hand->to.x && b.y == hand->to.y)
        return;
    hand->from = a;
    hand->to = b;
    gameObject().SetWorldPosition(a);
}

// Nothing to read: tools see it through its object.
void DetourHand::Register(ComponentRegistry&) {}

}  // namespace qv::game
