#include "platform/SaveNotice.h"

#include <filesystem>
#include <string>
#include <vector>

#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/PrefStore.h"
#include "platform/Text.h"

namespace qv {

namespace {

// "Kept as A and B in FOLDER": the names first, so that the line can break between words.
std::string KeptWhere(const std::vector<std::string>& keptAs) {
    std::string names, folder;
    for (const std::string& name : keptAs) {
        const std::filesystem::path path(name);
        names += (names.empty() ? "" : " and ") + path.filename().string();
        folder = path.parent_path().string();
    }
    return "Kept as " + names + (folder.empty() ? "" : " in " + folder);
}

}  // namespace

void SaveNotice::Show(GameObject* shown) {
    if (!shown) return;
    shown->SetActive(true);
    showing_ = shown;
    left_ = seconds;
}

void SaveNotice::Update(float dt) {
    if (showing_) {
        left_ -= dt;
        if (left_ > 0.0f) return;
        showing_->SetActive(false);
        showing_ = nullptr;
    }
    // The store hands out a lost save once, to whichever scene asks first.
    if (auto lost = prefs().TakeUnreadable()) {
        if (unreadableTitle) unreadableTitle->text = lost->problem.empty() ? keptText : notKeptText;
        if (unreadableDetail)
            unreadableDetail->text =
                lost->problem.empty() ? KeptWhere(lost->keptAs) : lost->problem;
        return Show(unreadablePanel);
    }
    // A failing disk fails every save; the player hears of it once per scene.
    if (toldSaving_ || !prefs().saveFailing()) return;
    toldSaving_ = true;
    // "cannot write FILE: No space left on device": the reason first, then the rest.
    const std::string problem = prefs().saveProblem();
    const auto colon = problem.rfind(": ");
    if (reason) reason->text = colon == std::string::npos ? problem : problem.substr(colon + 2);
    if (detail) detail->text = colon == std::string::npos ? "" : problem.substr(0, colon);
    Show(panel);
}

// Nothing to read: tools see it through its object.
void SaveNotice::Register(ComponentRegistry&) {}

}  // namespace qv
