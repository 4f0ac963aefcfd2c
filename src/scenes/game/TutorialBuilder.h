#pragma once

namespace qv {
class Scene;
}

namespace qv::game {

struct GameParts;

// What a new player meets before the board's gift boxes start falling, and the guide's line
// about the Bin when the board first fills.
void BuildTutorial(Scene& scene, GameParts& parts);

}  // namespace qv::game
