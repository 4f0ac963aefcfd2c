#pragma once

#include <string>

#include "platform/Component.h"

namespace qv {

// A full-screen advert without reward: loads one and shows it as soon as it has loaded. The
// service's events belong to the rewarded-video loader, so the loaded state is looked at in
// the frame instead of through an event.
class ReklamInterstitialVideo2 : public Component {
    QV_COMPONENT(ReklamInterstitialVideo2)
  public:
    // Which request the service's current full-screen advert object answers; each request
    // replaces the object. 0: none asked for yet.
    int _fullscreenAd = 0;
    std::string _fullScreenAdId = "local-test-fullscreen";  // a setting

    void Update(float dt) override;
    void requestFullScreenAd();

  private:
    bool waiting_ = false;  // the current object is to be shown once loaded
};

}  // namespace qv
