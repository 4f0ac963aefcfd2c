/*
 * Draws the label's string into its object's rectangle and lets tools read the text and the
 * enabled flag.
 */
#include "platform/Text.h"

#include <algorithm>

#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"

namespace qv {

void Text::Draw(DrawList& out) const {
    if (text.empty() || color.a == 0) return;
    // "12" is skipped, while "12/20" or "-5" is drawn because one character is not a digit.
    if (wordsOnly &&
        std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return;
    out.Text(gameObject().WorldRect(), text, fontSize, color, align);
}

void Text::Register(ComponentRegistry& r) {
    r.AddField("text", &Text::text);
    r.AddField<Text>("enabled", [](const Text& t) { return Value(t.enabled()); });
}

}  // namespace qv
