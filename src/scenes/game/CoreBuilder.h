#pragma once

namespace qv {
class Scene;
}

namespace qv::game {

struct GameParts;

// "MainCamera" (the key names, the score, the money) and "ItemDataBase" (the catalogues):
// the objects everything else finds by tag. Sets constants, highScore, money, database.
void BuildCore(Scene& scene, GameParts& parts);

}  // namespace qv::game
