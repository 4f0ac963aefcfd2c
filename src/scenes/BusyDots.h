#pragma once

#include "platform/Component.h"
#include "platform/Math.h"

namespace qv {

// The busy indicator: a ring of dots, one lit after the other, while its object is shown.
class BusyDots : public Component {
    QV_COMPONENT(BusyDots)
  public:
    static constexpr int kDots = 8;
    static constexpr float kStepSeconds = 0.1f;
    Color color{255, 255, 255, 255};

    int lit() const { return lit_; }
    void OnEnable() override;
    void Update(float dt) override;
    void Draw(DrawList& out) const override;

  private:
    int lit_ = 0;
    float clock_ = 0.0f;
};

}  // namespace qv
