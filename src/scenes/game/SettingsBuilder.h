#pragma once

namespace qv {
class Scene;
}

namespace qv::game {

struct GameParts;

// The gear beside the board's first row, under the shop and the overlays, and the sound cues.
void BuildSettingsButton(Scene& scene, GameParts& parts);
// The settings panel the gear opens, over the game but under the loading cover.
void BuildSettingsPanel(Scene& scene, GameParts& parts);

}  // namespace qv::game
