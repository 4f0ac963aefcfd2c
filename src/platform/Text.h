#pragma once

#include <string>

#include "platform/Component.h"
#include "platform/DrawList.h"
#include "platform/Math.h"

namespace qv {

// A text label drawn in its object's rectangle.
class Text : public Component {
    QV_COMPONENT(Text)
  public:
    std::string text;
    float fontSize = 40.0f;
    Color color{255, 255, 255, 255};
    TextAlign align = TextAlign::Centre;
    bool raycastTarget = false;
    // Draws nothing while the text is a bare number (digits alone): for a label whose numbers
    // the picture beside it shows already, and whose words are worth showing.
    bool wordsOnly = false;

    Text() = default;
    explicit Text(std::string t, float size = 40.0f) : text(std::move(t)), fontSize(size) {}

    void Draw(DrawList& out) const override;
    bool IsRaycastTarget() const override { return raycastTarget; }
};

}  // namespace qv
