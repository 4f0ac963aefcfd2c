#pragma once

namespace qv {
class Scene;
}

namespace qv::game {

struct GameParts;

// The discard area, the shop and share buttons.
void BuildBottomBar(Scene& scene, GameParts& parts);

}  // namespace qv::game
