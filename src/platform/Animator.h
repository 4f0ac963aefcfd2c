#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Component.h"

namespace qv {

// Components beside an Animator that act on its parameters (a panel's slide). They hear every
// change at once, even while their object is hidden and gets no phases.
class AnimatorListener {
  public:
    virtual void OnAnimatorBool(std::string_view name, bool value) = 0;

  protected:
    ~AnimatorListener() = default;
};

// An animation controller reduced to what game code drives: named boolean parameters.
// Scenes read them to choose what to show.
class Animator : public Component {
    QV_COMPONENT(Animator)
  public:
    // A change is told to the listeners on this object, in their order.
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    const std::vector<std::pair<std::string, bool>>& parameters() const { return params_; }

  private:
    void Tell(std::string_view name, bool value);
    std::vector<std::pair<std::string, bool>> params_;
};

}  // namespace qv
