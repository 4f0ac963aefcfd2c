#pragma once

namespace qv {

class GameHost;
class Scene;

// A small scene of plain widgets and probes for engine checks, the scenario runner's own tests
// and the frame benchmark. Only the tools know it; the shipped game has no such scene.
void BuildSandboxScene(Scene& scene);

namespace testing {

// The game as the tools install it: the game itself, and the sandbox as scene 100.
void InstallGameAndSandbox(GameHost& host);

}  // namespace testing
}  // namespace qv
