#pragma once

#include <atomic>
#include <limits>
#include <memory>
#include <string>

#include "platform/Component.h"

namespace qv {

class AdService;
class GameObject;

// The rewarded-video loader: keeps one rewarded video loaded, shows it when an offer asks, and
// turns the service's reward event into the "OdulVer" flag. The service's events arrive on
// its own thread; they only write that one key or start a load, and the reward itself is
// granted later, in a frame, by the dispatcher.
class GoogleVideoReklam : public Component {
    QV_COMPONENT(GoogleVideoReklam)
  public:
    // Settings: test identifiers by default; a release build sets its own.
    std::string appId = "local-test-app";
    std::string rewardedAdUnitId;  // config line 1 when the scene sets none
    // Scene-set: shown for a moment when an offer asks for a video and none is loaded, so the
    // control that did nothing says why.
    GameObject* noVideoNotice = nullptr;
    float noticeSeconds = 2.5f;
    // Game time at which the last rewarded video began to show; none yet: minus infinity.
    double lastVideoShownAt = -std::numeric_limits<double>::infinity();

    GoogleVideoReklam() = default;
    ~GoogleVideoReklam() override;
    GoogleVideoReklam(const GoogleVideoReklam&) = delete;
    GoogleVideoReklam& operator=(const GoogleVideoReklam&) = delete;

    void OnCreate() override;
    void OnStart() override;

    // The action of every offer control: the offer's code.
    void requestRewardedAd(int a);
    // Handlers of the service's video-closed and reward-earned events.
    void YeniReklamAl();
    void OyuncuyuOdullendir();

    // A rewarded video is on screen now (shown and not yet closed).
    bool VideoOnScreen() const { return channel_->showing; }

    // The request code an offer's argument stands for.
    static int RequestCode(int a);

  private:
    void ShowNoVideo();
    int notices_ = 0;  // each notice hides only if no later one replaced it

    // Shared with the service's thread, and outliving this component if an event is late.
    struct Channel {
        AdService* service = nullptr;
        PrefStore* prefs = nullptr;
        std::string adUnitId;
        // A reward counts only for a video being shown, and once per showing.
        std::atomic<bool> showing{false};
        std::atomic<bool> rewarded{false};
    };
    std::shared_ptr<Channel> channel_ = std::make_shared<Channel>();
};

}  // namespace qv
