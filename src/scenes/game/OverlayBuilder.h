#pragma once

namespace qv {
class Scene;
}

namespace qv::game {

struct GameParts;

// Things shown over the screen now and then, built after the rest so they draw above it.

// The catalogue's board-full warning.
void BuildWarning(Scene& scene, GameParts& parts);
// Says once that progress is not being saved, and why.
void BuildSaveNotice(Scene& scene, GameParts& parts);
// The item name above the finger.
void BuildTooltip(Scene& scene, GameParts& parts);
// The carried item; last root, so it draws above everything.
void BuildDraggedItem(Scene& scene, GameParts& parts);

}  // namespace qv::game
