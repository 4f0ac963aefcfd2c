#pragma once

namespace qv {
class Scene;
}

namespace qv::game {

struct GameParts;

// The era backgrounds, drawn first so behind everything.
void BuildBackdrop(Scene& scene, GameParts& parts);
// The money with its coin, and the level: its number, the era's name and the bar. Makes the
// level system and wires the money label.
void BuildTopBar(Scene& scene, GameParts& parts);

}  // namespace qv::game
