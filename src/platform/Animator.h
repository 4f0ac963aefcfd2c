#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Component.h"

namespace qv {

// An animation controller reduced to what game code drives: named boolean parameters.
// Scenes read them to choose what to show.
class Animator : public Component {
    QV_COMPONENT(Animator)
  public:
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    const std::vector<std::pair<std::string, bool>>& parameters() const { return params_; }

  private:
    std::vector<std::pair<std::string, bool>> params_;
};

}  // namespace qv
