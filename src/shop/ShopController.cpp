#include "shop/ShopController.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "board/Inventory.h"
#include "platform/ComponentRegistry.h"
#include "platform/FieldValues.h"
#include "platform/GameObject.h"
#include "platform/NumberText.h"
#include "platform/PrefStore.h"

namespace qv {

namespace {

// The entry a saved index names, or nullptr. A damaged save (not a whole number, or no entry
// of that number) is logged and its entry skipped; a fresh game's missing key reads 0.
GameObject* SavedEntry(const Component& c, const std::vector<GameObject*>& entries,
                       const char* key) {
    const std::optional<PrefStore::Value> saved = c.prefs().Get(key);
    std::int32_t index = 0;
    if (saved) {
        const auto* i = std::get_if<std::int32_t>(&*saved);
        if (!i) {
            c.Log(std::string("ShopController: saved ") + key + " is not a whole number");
            return nullptr;
        }
        index = *i;
    }
    if (entries.empty() && index == 0) return nullptr;  // nothing of this kind in the scene
    if (index < 0 || static_cast<std::size_t>(index) >= entries.size()) {
        c.Log(std::string("ShopController: saved ") + key + " " + FormatInt(index) +
              " names no entry of " + FormatInt(static_cast<std::int64_t>(entries.size())));
        return nullptr;
    }
    return entries[static_cast<std::size_t>(index)];
}

void Show(GameObject* o) {
    if (o) o->SetActive(true);
}

bool Shown(const GameObject* o) {
    return o && o->activeSelf();
}

// The first shown marker hands over to the next one; at the last, or with none shown, the
// markers stay as they are.
void Advance(const Component& c, const std::vector<GameObject*>& markers, const char* key) {
    for (std::size_t i = 0; i < markers.size(); ++i) {
        if (!Shown(markers[i])) continue;
        if (i + 1 >= markers.size() || !markers[i + 1]) return;
        markers[i]->SetActive(false);
        markers[i + 1]->SetActive(true);
        c.prefs().SetInt(key, static_cast<std::int32_t>(i + 1));
        return;
    }
}

}  // namespace

// Only the saved entries are shown: whatever the scene shows by default stays as it is.
void ShopController::OnStart() {
    Show(SavedEntry(*this, Background, "Background"));
    Show(SavedEntry(*this, start, "Start"));
    Show(SavedEntry(*this, Finish, "Finish"));
    prefs().SetInt("LineLength", static_cast<std::int32_t>(Finish.size()));
}

void ShopController::Update(float) {
    prefs().GetStringInto("UpgradeCompleted", pending_);
    if (pending_ != " ") Upgrade();
}

void ShopController::Upgrade() {
    PrefStore& store = prefs();
    if (pending_ == "Backgrounds") {
        // Every background shown already: the level-up or purchase changes nothing.
        for (std::size_t i = 0; i < Background.size(); ++i) {
            if (!Background[i] || Shown(Background[i])) continue;
            Background[i]->SetActive(true);
            store.SetInt("Background", static_cast<std::int32_t>(i));
            break;
        }
    } else if (pending_ == "Line") {
        Advance(*this, Finish, "Finish");
        Advance(*this, start, "Start");
    } else if (pending_ == "Slot") {
        if (env) env->NewSlotUpgrade();
    } else if (pending_ == "RunItemLimit") {
        if (env) env->RunItemLimit();
    }
    // Any other name, the empty text of a missing key included, is consumed without effect.
    store.SetString("UpgradeCompleted", " ");
}

void ShopController::Register(ComponentRegistry& r) {
    r.AddField("env", &ShopController::env);
    r.AddField("Background", &ShopController::Background);
    r.AddField("start", &ShopController::start);
    r.AddField("Finish", &ShopController::Finish);
    r.AddField("freeItemIcon", &ShopController::freeItemIcon);
}

}  // namespace qv
