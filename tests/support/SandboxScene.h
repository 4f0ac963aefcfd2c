#pragma once

namespace qv {

class ComponentRegistry;
class Scene;

// A small scene of plain widgets and probes for engine checks, the scenario runner's own tests
// and the frame benchmark.
void BuildSandboxScene(Scene& scene);
void RegisterSandboxComponents(ComponentRegistry& registry);

}  // namespace qv
