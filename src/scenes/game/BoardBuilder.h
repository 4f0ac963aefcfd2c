#pragma once

namespace qv {
class Scene;
}

namespace qv::game {

struct GameParts;

// The board and its slot templates, wired to the lane. Sets inventory.
void BuildBoard(Scene& scene, GameParts& parts);
// Per-slot effects, hidden when a slot's runner is called back.
void BuildSlotEffects(Scene& scene, GameParts& parts);

}  // namespace qv::game
