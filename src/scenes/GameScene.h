#pragma once

#include "platform/Engine.h"

namespace qv {

class Resources;
class Scene;

// The game scene: board, track, shop and the rest, wired as a scene file would be. Each part
// of the screen has its builder under scenes/game/.
void BuildGameScene(Scene& scene);
// The same, in parts the engine may build over several frames.
SceneParts GameSceneParts();
// The item and era pictures the scene draws.
void AddGamePictures(Resources& resources);

}  // namespace qv
