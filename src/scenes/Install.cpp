/*
 * Fills the host's resources first, since the art is then read from them, sets up the sounds where
 * the backend has audio, and registers the scenes last, each under a number and a name.
 */
#include "scenes/Install.h"

#include "platform/AudioService.h"
#include "platform/EmbeddedResources.h"
#include "platform/Engine.h"
#include "platform/GameHost.h"
#include "scenes/GameArt.h"
#include "scenes/GameScene.h"
#include "scenes/ProfileScene.h"
#include "sound/GameSounds.h"
#include "sound/SoundSettings.h"

namespace qv {

void InstallQuorvane(GameHost& host) {
    std::size_t count = 0;
    const EmbeddedResource* table = EmbeddedResourceTable(&count);
    host.resources().AddEmbedded(table, count);
    AddGamePictures(host.resources());
    host.art() = GameArt::FromResources(host.resources(), &host.log());

    // A host without audio skips both steps; otherwise the saved settings go onto the service
    // after the sound book is loaded.
    if (AudioService* audio = host.backend().audio) {
        audio->Load(GameSoundBook());
        SoundSettings::ApplySaved(host.prefs(), *audio);
    }

    Engine& engine = host.engine();
    engine.RegisterScene(0, "profile", BuildProfileScene);
    engine.RegisterScene(1, "game", GameSceneParts());
    engine.RegisterScene(101, "leaderboard", BuildLeaderboardScene);
}

}  // namespace qv
