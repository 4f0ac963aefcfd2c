#pragma once

#include "platform/Component.h"

namespace qv {

class GameObject;
class Text;

// Double earnings: counts down its remaining seconds and shows them; hides the air gift icon
// while double earnings run and brings it back later, or after the air gift menu was closed
// without an advert.
class RewardedVideoAir : public Component {
    QV_COMPONENT(RewardedVideoAir)
  public:
    static constexpr float kEarningsSeconds = 60.0f;
    static constexpr float kIconSeconds = 150.0f;
    static constexpr float kFirstExitSeconds = 100.0f;

    float timer = kEarningsSeconds;           // remaining double earnings
    float iconTimer = kIconSeconds;           // until the icon comes back after they began
    float iconTimerExit = kFirstExitSeconds;  // the icon's absence after the menu was closed
    GameObject* airGiftObject = nullptr;      // the air gift icon that opens the menu
    GameObject* x2EarnObject = nullptr;       // the double-earnings badge
    bool timerBool = false;
    bool airGiftObjectExit = false;  // set by the air gift menu when closed without an advert
    Text* x2EarnText = nullptr;

    void OnStart() override;
    void Update(float dt) override;
};

}  // namespace qv
