#pragma once

#include "platform/Component.h"

namespace qv {

class Constants;
class GameObject;
class ShopController;
class Text;

// Double speed: counts down its remaining seconds and shows them; brings back the shop's
// free-item offer every 300 seconds of play.
class ReklamRewardedVideo : public Component {
    QV_COMPONENT(ReklamRewardedVideo)
  public:
    static constexpr float kSpeedSeconds = 150.0f;
    static constexpr float kOfferSeconds = 300.0f;

    float timer = kSpeedSeconds;          // remaining double speed
    float buttonTimer = kOfferSeconds;    // until the free-item offer comes back
    GameObject* x2SpeedObject = nullptr;  // the badge shown while double speed runs
    Text* x2SpeedText = nullptr;
    ShopController* shopController = nullptr;
    Constants* s = nullptr;
    int adsObjectID = 3;  // the badge comes back only past this "ItemLevel"

    void OnStart() override;
    void Update(float dt) override;

  private:
    void ShowFreeItem(bool show);
};

}  // namespace qv
