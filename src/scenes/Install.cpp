#include "scenes/Install.h"

#include "platform/EmbeddedResources.h"
#include "platform/GameHost.h"
#include "scenes/GameScene.h"
#include "scenes/SandboxScene.h"

namespace qv {

void InstallQuorvane(GameHost& host) {
    std::size_t count = 0;
    const EmbeddedResource* table = EmbeddedResourceTable(&count);
    host.resources().AddEmbedded(table, count);

    RegisterSandboxComponents(host.registry());
    RegisterGameComponents(host.registry(), host.resources());

    Engine& engine = host.engine();
    engine.RegisterScene(1, "game", BuildGameScene);
    engine.RegisterScene(100, "sandbox", BuildSandboxScene);
}

}  // namespace qv
