#pragma once

#include "platform/Component.h"
#include "platform/Math.h"

namespace qv::game {

// A pill behind its object's label while the label shows a word, so a short word over a
// picture reads on any colour. It draws nothing while the label is hidden, empty or a number.
class WordBadge : public Component {
    QV_COMPONENT(WordBadge)
  public:
    Color colour{10, 14, 28, 200};
    void Draw(DrawList& out) const override;
};

}  // namespace qv::game
