#include "scenes/game/ShowsAlone.h"

#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"

namespace qv::game {

void ShowsAlone::OnEnable() {
    GameObject* parent = gameObject().parent();
    if (!parent) return;
    for (int i = 0, n = parent->childCount(); i < n; ++i) {
        GameObject* sibling = parent->GetChild(i);
        if (sibling && sibling != &gameObject()) sibling->SetActive(false);
    }
}

// Nothing to read: tools see it through its object.
void ShowsAlone::Register(ComponentRegistry&) {}

}  // namespace qv::game
