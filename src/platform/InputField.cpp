/*
 * Edits a line of UTF-8 text at a byte caret and draws it with its frame, counter and placeholder.
 * Focus registers the field with the engine, and every way of ending an edit passes through
 * EndEdit, which releases that focus and runs the callback once. Since `text` is public and can
 * change behind the caret, the editing methods first call ClampCaret, then move or cut by whole
 * characters.
 */
#include "platform/InputField.h"

#include "platform/ComponentRegistry.h"
#include "platform/DrawList.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"

namespace qv {

namespace {

// UTF-8 bytes after a character's first have the form 10xxxxxx; counting, caret moves and erasing
// all rest on this test.
bool Continuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// The length of the well-formed UTF-8 character at the start of `s`, or 0.
std::size_t CharLength(std::string_view s) {
    // Reads the first byte unchecked, so `s` must not be empty.
    const auto c = static_cast<unsigned char>(s[0]);
    std::size_t n = c < 0x80           ? 1
                    : (c >> 5) == 0x6  ? 2
                    : (c >> 4) == 0xE  ? 3
                    : (c >> 3) == 0x1E ? 4
                                       : 0;
    // A stray continuation byte or a character cut off at the end counts as malformed.
    if (n == 0 || n > s.size()) return 0;
    for (std::size_t i = 1; i < n; ++i)
        if (!Continuation(static_cast<unsigned char>(s[i]))) return 0;
    if (n == 2 && c < 0xC2) return 0;  // overlong
    return n;
}

}  // namespace

void InputField::Focus(bool on) {
    if (on == focused_) return;
    if (!on) {
        EndEdit();
        return;
    }
    focused_ = true;
    caret_ = text.size();
    engine().SetTextFocus(this);
}

void InputField::EndEdit() {
    if (!focused_) return;
    // Cleared before the engine and the callback are called, so a nested EndEdit returns at once
    // and onEndEdit can't run twice for one edit.
    focused_ = false;
    // Leaves the engine's focus alone if another field already holds it.
    if (engine().textFocus() == this) engine().SetTextFocus(nullptr);
    if (onEndEdit) onEndEdit();
}

void InputField::Submit() {
    // Checked before EndEdit clears the flag; a field not being edited never sends.
    if (!focused_) return;
    EndEdit();
    if (onSubmit) onSubmit();
}

void InputField::OnDisable() {
    EndEdit();
}

std::size_t InputField::Characters() const {
    std::size_t n = 0;
    for (char c : text) n += Continuation(static_cast<unsigned char>(c)) ? 0 : 1;
    return n;
}

// Pulls the caret back inside the text and onto a character's first byte: in "aé" (three bytes) a
// caret at 2 moves to 1.
void InputField::ClampCaret() {
    if (caret_ > text.size()) caret_ = text.size();
    while (caret_ > 0 && caret_ < text.size() &&
           Continuation(static_cast<unsigned char>(text[caret_])))
        --caret_;
}

void InputField::Type(std::string_view utf8) {
    ClampCaret();
    std::size_t count = Characters();
    while (!utf8.empty()) {
        const std::size_t n = CharLength(utf8);
        if (n == 0) {
            // Dropping one byte at a time lets the next good character after a broken one still be
            // found.
            utf8.remove_prefix(1);  // a broken byte
            continue;
        }
        const auto c = static_cast<unsigned char>(utf8[0]);
        const bool control = n == 1 && (c < 0x20 || c == 0x7F);
        if (!control) {
            // The limit stops the whole input, but dropped bytes and control characters don't
            // count towards it.
            if (characterLimit && count >= characterLimit) break;
            text.insert(caret_, utf8.substr(0, n));
            caret_ += n;
            ++count;
        }
        utf8.remove_prefix(n);
    }
}

void InputField::Paste(std::string_view utf8) {
    std::string line(utf8);
    // Done before typing, because Type drops control characters and would join the words on either
    // side.
    for (char& c : line)
        if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    Type(line);
}

void InputField::Backspace() {
    ClampCaret();
    if (caret_ == 0) return;
    // Steps back over continuation bytes, so a three-byte character is erased in one press.
    std::size_t from = caret_ - 1;
    while (from > 0 && Continuation(static_cast<unsigned char>(text[from]))) --from;
    text.erase(from, caret_ - from);
    caret_ = from;
}

void InputField::Delete() {
    ClampCaret();
    if (caret_ >= text.size()) return;
    std::size_t to = caret_ + 1;
    while (to < text.size() && Continuation(static_cast<unsigned char>(text[to]))) ++to;
    text.erase(caret_, to - caret_);
}

void InputField::CaretLeft() {
    ClampCaret();
    if (caret_ == 0) return;
    --caret_;
    // One byte back may land inside a character; the clamp walks on to its start.
    ClampCaret();
}

void InputField::CaretRight() {
    ClampCaret();
    if (caret_ >= text.size()) return;
    ++caret_;
    while (caret_ < text.size() && Continuation(static_cast<unsigned char>(text[caret_]))) ++caret_;
}

void InputField::SetText(std::string t) {
    text = std::move(t);
    caret_ = text.size();
}

// Layers from back to front: the frame, the background inset so that the frame shows as a border,
// the counter, then the text.
void InputField::Draw(DrawList& out) const {
    const Rect r = gameObject().WorldRect();
    out.Fill(r, focused_ ? frameColor : Color{frameColor.r, frameColor.g, frameColor.b, 110});
    const float edge = focused_ ? 6.0f : 3.0f;
    out.Fill({r.x + edge, r.y + edge, r.w - 2 * edge, r.h - 2 * edge}, background);
    const float pad = fontSize * 0.45f;
    float countWidth = 0.0f;
    if (characterLimit) {
        count_ = std::to_string(Characters()) + "/" + std::to_string(characterLimit);
        // Width reserved for the counter and taken off the text line below, so the two don't
        // overlap. At font size 44 it is 105.6 pixels.
        countWidth = fontSize * 2.4f;
        out.Text({r.x + r.w - pad - countWidth, r.y, countWidth, r.h}, count_, fontSize * 0.7f,
                 Color{110, 115, 135, 255}, TextAlign::Right);
    }
    const Rect line{r.x + pad, r.y, r.w - 2 * pad - countWidth, r.h};
    // The shortened form is used even while focused, and no caret is passed with it.
    if (shownCharacters && Characters() > shownCharacters) {
        std::size_t end = 0;
        // Each turn takes one first byte plus its continuation bytes, so the cut never splits a
        // character.
        for (std::size_t n = 0; end < text.size() && n < shownCharacters; ++n) {
            ++end;
            while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
                ++end;
        }
        shortened_ =
            text.substr(0, end) + "\xE2\x80\xA6 (" + std::to_string(Characters()) + " characters)";
        out.Text(line, shortened_, fontSize, textColor, TextAlign::Left);
    } else if (!text.empty() || focused_)
        out.Text(line, text, fontSize, textColor, TextAlign::Left,
                 focused_ ? static_cast<int>(std::min(caret_, text.size())) : -1);
    else if (!placeholder.empty())
        out.Text(line, placeholder, fontSize, Color{140, 140, 150, 255}, TextAlign::Left);
}

void InputField::Register(ComponentRegistry& r) {
    r.AddField("text", &InputField::text);
    r.AddField<InputField>("focused", [](const InputField& f) { return Value(f.focused()); });
    r.AddField<InputField>(
        "caret", [](const InputField& f) { return Value(static_cast<std::int64_t>(f.caret())); });
    // Replaces the whole text, as selecting all and typing over it would.
    r.AddMethod<InputField>("SetText", [](InputField& f, const Arg& a) {
        // An argument of another type leaves the text unchanged.
        if (const auto* t = std::get_if<std::string>(&a)) f.SetText(*t);
    });
    // Return (a phone keyboard's send key): the editing ends, then the field sends.
    r.AddMethod("Submit", &InputField::Submit);
}

}  // namespace qv
