#pragma once

#include <string_view>

#include "platform/Component.h"

namespace qv {
class GameObject;
class ShopController;
class ShopSlot;
class Text;
}  // namespace qv

namespace qv::game {

// Scene glue on an upgrade tile: a player-facing title and a few words on what the upgrade
// does, in place of its catalogue name (which is also its saved key). A look or lap upgrade
// with nothing left to give is covered as owned, so it takes no more taps or money.
class UpgradeCaption : public Component {
    QV_COMPONENT(UpgradeCaption)
  public:
    Text* title = nullptr;
    Text* blurb = nullptr;
    GameObject* owned = nullptr;  // the cover shown once nothing is left to buy
    Text* ownedText = nullptr;

    void Update(float dt) override;

    struct Words {
        std::string_view name, title, blurb;
    };
    static const Words* Find(std::string_view name);
    // "Shorter lap: +11 % per lap" for the next "Line" step after `bought` steps; empty when
    // the lap is as short as it gets.
    static std::string LineBlurb(int bought);

  private:
    void Refresh(std::string_view name);

    bool done_ = false;
    int lineShown_ = -1;
    ShopController* shop_ = nullptr;
};

}  // namespace qv::game
