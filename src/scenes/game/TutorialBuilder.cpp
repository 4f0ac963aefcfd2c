#include "scenes/game/TutorialBuilder.h"

#include "board/Inventory.h"
#include "platform/Engine.h"
#include "platform/PrefStore.h"
#include "platform/Scene.h"
#include "scenes/game/GameParts.h"
#include "scenes/game/SceneKit.h"

namespace qv::game {

void BuildTutorial(Scene& scene, GameParts& parts) {
    // Until the guided first minutes exist, a new player skips them here; the board's gift
    // boxes only fall once they are over.
    if (scene.engine().prefs().GetInt("Tutorial") != 1) {
        Control(scene, "SkipTutorial", {260, 1400, 560, 124}, nullptr, kSkip, "Skip tutorial", 52,
                *parts.inventory, "SkipTutorial", kLabelDark);
    }
}

}  // namespace qv::game
