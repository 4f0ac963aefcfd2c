#pragma once

namespace qv {

class ComponentRegistry;
class Resources;
class Scene;

// The game scene: board, track, shop and the rest, wired as a scene file would be.
void BuildGameScene(Scene& scene);
// The game's component operations and readable fields, and its picture resources.
void RegisterGameComponents(ComponentRegistry& registry, Resources& resources);

}  // namespace qv
