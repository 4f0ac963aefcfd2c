#pragma once

#include "platform/Component.h"
#include "platform/Math.h"

namespace qv {

// A horizontal bar showing `value` between `minValue` and `maxValue` (0 to 100 by default).
class Slider : public Component {
    QV_COMPONENT(Slider)
  public:
    float minValue = 0.0f;
    float maxValue = 100.0f;
    Color background{40, 40, 60, 255};
    Color fill{90, 200, 120, 255};

    float value() const { return value_; }
    void SetValue(float v);
    void Draw(DrawList& out) const override;
    bool IsRaycastTarget() const override { return true; }

  private:
    float value_ = 0.0f;
};

}  // namespace qv
