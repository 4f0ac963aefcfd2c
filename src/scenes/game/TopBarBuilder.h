#pragma once

namespace qv {
class Scene;
}

namespace qv::game {

struct GameParts;

// The era backdrop, drawn first so behind everything.
void BuildBackdrop(Scene& scene);
// The money with its coin, and the level's name and bar. Wires the money label.
void BuildTopBar(Scene& scene, GameParts& parts);

}  // namespace qv::game
