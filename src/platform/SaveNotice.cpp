#include "platform/SaveNotice.h"

#include <string>

#include "platform/GameObject.h"
#include "platform/PrefStore.h"
#include "platform/Text.h"

namespace qv {

void SaveNotice::Update(float dt) {
    if (!told_) {
        // A failing disk fails every save; the player hears of it once per run.
        if (!prefs().saveFailing()) return;
        told_ = true;
        // "cannot write FILE: No space left on device": the reason first, then the rest.
        const std::string problem = prefs().saveProblem();
        const auto colon = problem.rfind(": ");
        if (reason) reason->text = colon == std::string::npos ? problem : problem.substr(colon + 2);
        if (detail) detail->text = colon == std::string::npos ? "" : problem.substr(0, colon);
        if (panel) panel->SetActive(true);
        left_ = seconds;
        return;
    }
    if (left_ <= 0.0f) return;
    left_ -= dt;
    if (left_ <= 0.0f && panel) panel->SetActive(false);
}

}  // namespace qv
