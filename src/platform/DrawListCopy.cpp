/*
 * Stores a frame's draw commands with their names and texts laid end to end in one string. Assign
 * fills the copy, and SameAs cuts the pieces out again to compare them with a later list.
 */
#include "platform/DrawListCopy.h"

#include <string_view>

namespace qv {

namespace {
bool SameRect(const Rect& a, const Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}
}  // namespace

void DrawListCopy::Clear() {
    commands_.clear();
    text_.clear();
    valid_ = false;
}

void DrawListCopy::Assign(const DrawList& list) {
    // Capacities are kept: after the first frames this allocates nothing.
    commands_.clear();
    text_.clear();
    for (const DrawCommand& c : list.commands()) {
        Command k;
        k.base = c;
        // The copied views point into strings that may change after this frame, so they are
        // emptied.
        k.base.picture = {};
        k.base.text = {};
        // Offsets stay right when the string reallocates as it grows. "bg" and "Play" are kept as
        // 0, 2 and 2, 4.
        k.picture = text_.size();
        k.pictureSize = c.picture.size();
        text_.append(c.picture);
        k.text = text_.size();
        k.textSize = c.text.size();
        text_.append(c.text);
        commands_.push_back(k);
    }
    valid_ = true;
}

bool DrawListCopy::SameAs(const DrawList& list) const {
    // Tells a cleared copy from an assigned list that was empty.
    if (!valid_) return false;
    const auto& now = list.commands();
    if (now.size() != commands_.size()) return false;
    const std::string_view text = text_;
    for (std::size_t i = 0; i < now.size(); ++i) {
        const DrawCommand& a = now[i];
        const Command& k = commands_[i];
        const DrawCommand& b = k.base;
        // NaN coordinates never compare equal: such a frame is simply painted.
        if (a.kind != b.kind || !SameRect(a.rect, b.rect) || !(a.color == b.color) ||
            !(a.color2 == b.color2) || a.fontSize != b.fontSize || a.align != b.align ||
            a.picture != text.substr(k.picture, k.pictureSize) ||
            a.text != text.substr(k.text, k.textSize))
            return false;
    }
    return true;
}

}  // namespace qv
