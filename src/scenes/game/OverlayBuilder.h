#pragma once

namespace qv {
class Scene;
}

namespace qv::game {

struct GameParts;

// Things shown over the screen now and then, built after the rest so they draw above it.

// The catalogue's board-full warning.
void BuildWarning(Scene& scene, GameParts& parts);
// Says once that the saved game could not be read and where it was kept, and once that
// progress is not being saved, and why. The profile scene shows it too.
void BuildSaveNotice(Scene& scene);
void BuildSaveNotice(Scene& scene, GameParts& parts);
// The item name above the finger.
void BuildTooltip(Scene& scene, GameParts& parts);
// The carried item; last root, so it draws above everything.
void BuildDraggedItem(Scene& scene, GameParts& parts);

}  // namespace qv::game
