#include "platform/SaveNotice.h"

#include "platform/GameObject.h"
#include "platform/PrefStore.h"
#include "platform/Text.h"

namespace qv {

void SaveNotice::Update(float dt) {
    if (!told_) {
        // A failing disk fails every save; the player hears of it once per run.
        if (!prefs().saveFailing()) return;
        told_ = true;
        if (reason) reason->text = prefs().saveProblem();
        if (panel) panel->SetActive(true);
        left_ = seconds;
        return;
    }
    if (left_ <= 0.0f) return;
    left_ -= dt;
    if (left_ <= 0.0f && panel) panel->SetActive(false);
}

}  // namespace qv
