#pragma once

#include <string_view>

#include "platform/Component.h"

namespace qv {
class ShopSlot;
class Text;
}  // namespace qv

namespace qv::game {

// Scene glue on an upgrade tile: a player-facing title and a few words on what the upgrade
// does, in place of its catalogue name (which is also its saved key).
class UpgradeCaption : public Component {
    QV_COMPONENT(UpgradeCaption)
  public:
    Text* title = nullptr;
    Text* blurb = nullptr;

    void Update(float dt) override;

    struct Words {
        std::string_view name, title, blurb;
    };
    static const Words* Find(std::string_view name);

  private:
    bool done_ = false;
};

}  // namespace qv::game
