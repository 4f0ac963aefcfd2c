#include "platform/InputField.h"

#include "platform/DrawList.h"
#include "platform/GameObject.h"

namespace qv {

void InputField::Type(std::string_view utf8) {
    for (char ch : utf8) {
        if (characterLimit && text.size() >= characterLimit) break;
        if (static_cast<unsigned char>(ch) < 0x20) continue;  // no control characters
        text.push_back(ch);
    }
}

void InputField::Backspace() {
    // Drop one whole UTF-8 character.
    while (!text.empty()) {
        unsigned char last = static_cast<unsigned char>(text.back());
        text.pop_back();
        if ((last & 0xC0) != 0x80) break;
    }
}

void InputField::Draw(DrawList& out) const {
    Rect r = gameObject().WorldRect();
    out.Fill(r, background);
    if (!text.empty())
        out.Text(r, text, fontSize, textColor, TextAlign::Centre);
    else if (!placeholder.empty())
        out.Text(r, placeholder, fontSize, Color{140, 140, 150, 255}, TextAlign::Centre);
}

}  // namespace qv
