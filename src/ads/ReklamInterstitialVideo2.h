#pragma once

#include <limits>
#include <string>

#include "platform/Component.h"

namespace qv {

class GoogleVideoReklam;

// A full-screen advert without reward: loads one and shows it as soon as it has loaded. The
// service's events belong to the rewarded-video loader, so the loaded state is looked at in
// the frame instead of through an event.
//
// The game asks for one only at a break a player expects (the level-up screen closing), and
// never during the tutorial, soon after another one or soon after a rewarded video: an advert
// the player did not ask for must not feel like a punishment.
class ReklamInterstitialVideo2 : public Component {
    QV_COMPONENT(ReklamInterstitialVideo2)
  public:
    // Which request the service's current full-screen advert object answers; each request
    // replaces the object. 0: none asked for yet.
    int _fullscreenAd = 0;
    std::string _fullScreenAdId = "local-test-fullscreen";  // a setting
    GoogleVideoReklam* loader = nullptr;  // scene-set: tells when a rewarded video shows
    float breakInterval = 180.0f;         // seconds of play between two full-screen adverts
    float afterVideo = 60.0f;             // seconds after a rewarded video before one
    int breaksShown = 0;                  // full-screen adverts shown in this launch

    void Update(float dt) override;
    void requestFullScreenAd();
    // The action of a break in play: requests a full-screen advert when one is due.
    void requestAtBreak();
    // Whether a break now would ask for an advert.
    bool BreakDue() const;

  private:
    static constexpr double kNever = -std::numeric_limits<double>::infinity();
    bool waiting_ = false;  // the current object is to be shown once loaded
    double lastShown_ = kNever;
    double lastVideo_ = kNever;  // the last frame a rewarded video was seen on screen
    double LastVideo() const;
};

}  // namespace qv
