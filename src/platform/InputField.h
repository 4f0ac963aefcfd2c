#pragma once

#include <cstddef>
#include <string>

#include "platform/Component.h"
#include "platform/Math.h"

namespace qv {

// A one-line text entry. A tap focuses it; the backend feeds typed text to the focused field.
class InputField : public Component {
    QV_COMPONENT(InputField)
  public:
    std::string text;
    std::string placeholder;
    std::size_t characterLimit = 0;  // 0: no limit (counted in bytes of UTF-8)
    float fontSize = 44.0f;
    Color background{250, 250, 250, 255};
    Color textColor{20, 20, 30, 255};

    bool focused() const { return focused_; }
    void Focus(bool on) { focused_ = on; }
    void Type(std::string_view utf8);
    void Backspace();

    unsigned PointerEvents() const override { return kPointerClick; }
    void OnPointerClick(const PointerEventData&) override { focused_ = true; }
    void Draw(DrawList& out) const override;
    bool IsRaycastTarget() const override { return true; }

  private:
    bool focused_ = false;
};

}  // namespace qv
