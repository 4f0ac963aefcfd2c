/*
 * Works out its object's height from the slot count at each enabling; growth while it stays shown
 * does not move it here.
 */
#include "scenes/game/BelowBoard.h"

#include "board/Inventory.h"
#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "scenes/game/GameLayout.h"

namespace qv::game {

void BelowBoard::OnEnable() {
    GameObject& o = gameObject();
    const int slots = env ? env->activeSlot + 1 : kMaxSlots;
    // Rounds up: with three columns, an activeSlot of 6 means 7 slots, and (7 + 2) / 3 gives 3
    // rows.
    const int rows = (slots + kColumns - 1) / kColumns;
    const float top = kBoardArea.y + static_cast<float>(rows) * (kSlotCell.y + kSlotGap) + 8.0f;
    o.rect.position.y = top + o.rect.size.y <= kBottomBar.y - 8.0f ? top : fallbackY;
}

// Nothing to read: tools see it through its object.
void BelowBoard::Register(ComponentRegistry&) {}

}  // namespace qv::game
