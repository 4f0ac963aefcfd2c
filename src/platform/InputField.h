#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "platform/Component.h"
#include "platform/Math.h"

namespace qv {

// A one-line text entry. A tap focuses it (the engine then sends it the typed text); a press
// anywhere else, or Return, ends the editing. The caret is a byte offset into `text`, always
// on a character boundary; typing and pasting insert there.
class InputField : public Component {
    QV_COMPONENT(InputField)
  public:
    std::string text;
    std::string placeholder;
    // Most characters (UTF-8 code points) the field takes; 0: no limit. With a limit the field
    // shows how many are used, as "7/24".
    std::size_t characterLimit = 0;
    // Most characters drawn (0: all): a longer text (a pasted code) shows its start and how
    // long it is, so that it stays inside the field; the text itself is whole.
    std::size_t shownCharacters = 0;
    float fontSize = 44.0f;
    Color background{250, 250, 250, 255};
    Color textColor{20, 20, 30, 255};
    Color frameColor{120, 130, 160, 255};
    // Called when an editing ends.
    std::function<void()> onEndEdit;
    // Called after the editing ended with Return (a phone keyboard's send key).
    std::function<void()> onSubmit;

    bool focused() const { return focused_; }
    // Focusing puts the caret at the end; the engine routes typed text here until it ends.
    void Focus(bool on);
    void EndEdit();
    // Return: ends the editing, then sends.
    void Submit();

    std::size_t caret() const { return caret_; }
    std::size_t Characters() const;
    // Inserts at the caret, dropping control characters, broken UTF-8 and whatever would pass
    // the limit.
    void Type(std::string_view utf8);
    // A pasted text: its line breaks become spaces, then it is typed.
    void Paste(std::string_view utf8);
    void Backspace();
    void Delete();
    void CaretLeft();
    void CaretRight();
    void CaretHome() { caret_ = 0; }
    void CaretEnd() { caret_ = text.size(); }
    void SetText(std::string t);

    unsigned PointerEvents() const override { return kPointerClick; }
    void OnPointerClick(const PointerEventData&) override { Focus(true); }
    void OnDisable() override;
    void Draw(DrawList& out) const override;
    bool IsRaycastTarget() const override { return true; }

  private:
    void ClampCaret();

    bool focused_ = false;
    std::size_t caret_ = 0;
    mutable std::string count_;  // the "7/24" the last Draw showed
    mutable std::string shortened_;
};

}  // namespace qv
