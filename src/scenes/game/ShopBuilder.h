#pragma once

namespace qv {
class Scene;
}

namespace qv::game {

struct GameParts;

// The shop panel with its header and shelves, and the cover over the top bar's money.
void BuildShop(Scene& scene, GameParts& parts);

}  // namespace qv::game
