#pragma once

#include "platform/Component.h"
#include "platform/Math.h"

namespace qv {

// Places the active children in index order, left to right and top to bottom.
class GridLayout : public Component {
    QV_COMPONENT(GridLayout)
  public:
    Vec2 cellSize{160.0f, 160.0f};
    Vec2 spacing{10.0f, 10.0f};
    Vec2 padding{0.0f, 0.0f};  // from the top-left corner
    int columns = 3;
    bool centre = true;  // centre the used columns horizontally

    void Arrange() override;
};

}  // namespace qv
