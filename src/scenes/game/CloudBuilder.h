#pragma once

namespace qv {
class Scene;
}

namespace qv::game {

struct GameParts;

// The cloud save's components (the backup, the transfer code, the save code, the conflict
// choice), before the settings panel whose rows call them.
void BuildCloudSave(Scene& scene, GameParts& parts);
// Their cards, over the settings panel, and the notice of a game that moved away.
void BuildCloudPanels(Scene& scene, GameParts& parts);

}  // namespace qv::game
