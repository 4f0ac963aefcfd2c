/*
 * Draws a pill over its object's rectangle, judging the label's text afresh on each draw, so it
 * keeps no state.
 */
#include "scenes/game/WordBadge.h"

#include <algorithm>

#include "platform/ComponentRegistry.h"
#include "platform/DrawList.h"
#include "platform/GameObject.h"
#include "platform/Text.h"
#include "scenes/game/GameLayout.h"

namespace qv::game {

void WordBadge::Draw(DrawList& out) const {
    const auto* label = gameObject().GetComponent<Text>();
    if (!label || !label->enabled() || label->text.empty()) return;
    // A single non-digit makes it a word: "12" gets no pill, "x2" does.
    if (std::all_of(label->text.begin(), label->text.end(),
                    [](char c) { return c >= '0' && c <= '9'; }))
        return;
    out.Picture(gameObject().WorldRect(), kPill, colour);
}

// Nothing to read: tools see it through its object.
void WordBadge::Register(ComponentRegistry&) {}

}  // namespace qv::game
