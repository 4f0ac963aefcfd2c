#include "scenes/game/UpgradeCaption.h"

#include "platform/GameObject.h"
#include "platform/Text.h"
#include "shop/ShopSlot.h"

namespace qv::game {

namespace {
constexpr UpgradeCaption::Words kWords[] = {
    {"Backgrounds", "New scenery", "The next look for the track"},
    {"Line", "Longer track", "The finish line moves on"},
    {"Slot", "Board slot", "One more slot on the board"},
    {"RunItemLimit", "Lane place", "One more runner on the lane"},
};
}  // namespace

const UpgradeCaption::Words* UpgradeCaption::Find(std::string_view name) {
    for (const Words& w : kWords)
        if (w.name == name) return &w;
    return nullptr;
}

void UpgradeCaption::Update(float /*dt*/) {
    if (done_) return;
    const auto* offer = gameObject().GetComponent<ShopSlot>();
    if (!offer || !offer->item || offer->item->empty()) return;
    done_ = true;
    const Words* words = Find(*offer->item->itemName);
    if (title) title->text = words ? std::string(words->title) : *offer->item->itemName;
    if (blurb) blurb->text = words ? std::string(words->blurb) : std::string();
}

}  // namespace qv::game
