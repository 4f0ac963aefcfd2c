/*
 * Each frame, reads the saved level and switches on the matching background, either while the
 * loading cover is visible or in the main scene once "FirstStart" is set. It keeps no state beyond
 * the last level it logged as having no background.
 */
#include "income/LoadingScreen.h"

#include "income/Animation_seq.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/FieldValues.h"
#include "platform/GameObject.h"
#include "platform/MeshRenderer.h"
#include "platform/NumberText.h"
#include "platform/PrefStore.h"
#include "state/Constants.h"

namespace qv {

void LoadingScreen::Update(float /*dt*/) {
    PrefStore& store = prefs();
    const bool coverShown = loadingScreenObj && loadingScreenObj->activeInHierarchy();
    if (!coverShown &&
        !(engine().loadedSceneName() == "MainScene" && store.GetInt("FirstStart") != 0))
        return;
    // Backgrounds are only ever shown here, never hidden.
    const int level = store.GetInt("level");
    // Levels count from 1 and bg from 0, so level 3 shows bg[2]. A null entry is treated like a
    // level out of range.
    if (level >= 1 && level <= static_cast<int>(bg.size()) && bg[level - 1]) {
        bg[static_cast<std::size_t>(level - 1)]->SetActive(true);
    } else if (level != reportedLevel_) {
        // Remembered so that the same level is not logged again every frame.
        reportedLevel_ = level;
        Log("LoadingScreen: no cover background for level " + FormatInt(level));
    }
}

void LoadingScreen::Register(ComponentRegistry& r) {
    r.AddField("loadingScreenObj", &LoadingScreen::loadingScreenObj);
    r.AddField("bg", &LoadingScreen::bg);
    r.AddField("s", &LoadingScreen::s);
}

}  // namespace qv
