#pragma once

#include "platform/Component.h"
#include "platform/Math.h"

namespace qv {
class Inventory;
}

namespace qv::game {

// Scene glue: now and then its object floats across from `from` to `to` (canvas pixels, its
// centre) over `crossing` seconds, then rests out of sight (not drawn, not touchable) for
// `rest` seconds. Runs only while its object is shown. Its drift is calm motion: alone on
// screen it may be shown at a calm pace.
class Drifter : public Component {
    QV_COMPONENT(Drifter)
  public:
    Vec2 from{0.0f, 0.0f};
    Vec2 to{0.0f, 0.0f};
    float crossing = 9.0f;
    float rest = 11.0f;
    float bob = 14.0f;  // canvas pixels up and down while it floats
    // While the board carries an item, touches pass through the floating object to the track
    // below it, so a drop there is never lost to it.
    Inventory* board = nullptr;

    void OnStart() override;
    void Update(float dt) override;

  private:
    void Visible(bool visible);
    float t_ = 0.0f;
    bool visible_ = true;
    bool touchable_ = true;
};

}  // namespace qv::game
