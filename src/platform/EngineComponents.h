#pragma once

namespace qv {

class ComponentRegistry;

// The engine's own components, with their fields and operations, for tools that read a scene
// (the scenario runner). The game installs its components itself.
void AddEngineComponents(ComponentRegistry& registry);

}  // namespace qv
