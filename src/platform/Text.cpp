#include "platform/Text.h"

#include "platform/GameObject.h"

namespace qv {

void Text::Draw(DrawList& out) const {
    if (text.empty() || color.a == 0) return;
    out.Text(gameObject().WorldRect(), text, fontSize, color, align);
}

}  // namespace qv
