#pragma once

#include "platform/Component.h"

namespace qv::game {

// Scene glue for stacked full-screen backgrounds: showing one hides its siblings, so only
// one era is ever painted behind the game.
class ShowsAlone : public Component {
    QV_COMPONENT(ShowsAlone)
  public:
    void OnEnable() override;
};

}  // namespace qv::game
