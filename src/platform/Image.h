#pragma once

#include <string>

#include "platform/Component.h"
#include "platform/Math.h"

namespace qv {

// A picture (by resource name) or, with no picture, a plain coloured rectangle. Like every
// component it can be disabled, which hides it.
class Image : public Component {
    QV_COMPONENT(Image)
  public:
    std::string picture;
    Color color{255, 255, 255, 255};
    bool raycastTarget = true;

    Image() = default;
    explicit Image(std::string pic, Color c = {255, 255, 255, 255})
        : picture(std::move(pic)), color(c) {}

    void Draw(DrawList& out) const override;
    bool IsRaycastTarget() const override { return raycastTarget; }
};

}  // namespace qv
