/*
 * Puts player-facing words on an upgrade tile and covers the tile once its upgrade has nothing
 * left to give. Each frame Update reads the item from the ShopSlot on the same object and does
 * nothing until one is there. The title and blurb are then written once, while Refresh runs every
 * frame to follow purchases through the saved "Finish" key and the backgrounds shown by
 * ShopController.
 */
#include "scenes/game/UpgradeCaption.h"

#include <algorithm>
#include <cmath>

#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/NumberText.h"
#include "platform/PrefStore.h"
#include "platform/Scene.h"
#include "platform/Text.h"
#include "scenes/game/TrackBuilder.h"
#include "shop/ShopController.h"
#include "shop/ShopSlot.h"

namespace qv::game {

namespace {
constexpr UpgradeCaption::Words kWords[] = {
    {"Backgrounds", "New scenery", "The next look for the track"},
    {"Line", "Shorter lap", ""},  // the blurb says by how much
    {"Slot", "Board slot", "One more slot on the board"},
    {"RunItemLimit", "Lane place", "One more runner on the lane"},
};
}  // namespace

const UpgradeCaption::Words* UpgradeCaption::Find(std::string_view name) {
    for (const Words& w : kWords)
        if (w.name == name) return &w;
    return nullptr;
}

std::string UpgradeCaption::LineBlurb(int bought) {
    // The next length must exist, because it is read below: with 5 lengths, 3 is the last count
    // that gets a blurb.
    if (bought < 0 || bought + 1 >= LapSteps()) return {};
    // A runner pays once a lap, so a lap shorter by this share pays that much more often.
    const double more = LapLength(bought) / LapLength(bought + 1) - 1.0;
    // A lap going from 100 to 90 units gives 100 / 90 - 1 = 0.111, shown as +11 %.
    return "Shorter lap: +" + FormatInt(static_cast<std::int64_t>(std::lround(more * 100.0))) +
           " % per lap";
}

void UpgradeCaption::Update(float /*dt*/) {
    const auto* offer = gameObject().GetComponent<ShopSlot>();
    if (!offer || !offer->item || offer->item->empty()) return;
    const std::string_view name = *offer->item->itemName;
    if (!done_) {
        done_ = true;
        const Words* words = Find(name);
        if (title) title->text = words ? std::string(words->title) : std::string(name);
        if (blurb) blurb->text = words ? std::string(words->blurb) : std::string();
    }
    // Comes after the words above, so the empty "Line" blurb from the table is replaced within the
    // same frame.
    Refresh(name);
}

void UpgradeCaption::Refresh(std::string_view name) {
    bool none = false;
    std::string why;
    if (name == "Line") {
        // ShopController saves the index of the finish marker it shows here, one higher per step;
        // a negative save counts as 0.
        const int bought = std::max(0, prefs().GetInt("Finish"));
        if (bought != lineShown_) {
            lineShown_ = bought;
            if (blurb) blurb->text = LineBlurb(bought);
        }
        none = bought + 1 >= LapSteps();
        why = "Shortest lap";
    } else if (name == "Backgrounds") {
        if (!shop_)
            if (GameObject* holder = scene().FindWithTag("ShopController"))
                shop_ = holder->GetComponent<ShopController>();
        // The empty check matters because all_of is true for an empty list; null entries count as
        // owned.
        none = shop_ && !shop_->Background.empty() &&
               std::all_of(shop_->Background.begin(), shop_->Background.end(),
                           [](const GameObject* look) { return !look || look->activeSelf(); });
        why = "All looks owned";
    }
    if (!owned || owned->activeSelf() == none) return;
    owned->SetActive(none);
    if (none && ownedText) ownedText->text = why;
}

// Nothing to read: tools see it through its object.
void UpgradeCaption::Register(ComponentRegistry&) {}

}  // namespace qv::game
