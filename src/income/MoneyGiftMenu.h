#pragma once

#include <string>
#include <vector>

#include "platform/Component.h"

namespace qv {

class GameObject;
class RewardedVideoAir;
class Text;

// The air gift menu: offers double earnings for an advert. Its counter shows the seconds since
// the game started and a row of icons lights up one per second; it hides itself while double
// earnings run. The board opens it by showing the panel and enabling this component.
class MoneyGiftMenu : public Component {
    QV_COMPONENT(MoneyGiftMenu)
  public:
    RewardedVideoAir* rwa = nullptr;
    std::vector<GameObject*> icons;  // at least 7; icon 0 is never lit
    int i = 0;                       // the icon lit last
    float startTime = 0.0f;
    Text* timerText = nullptr;
    GameObject* AirGiftMenu = nullptr;

    void OnCreate() override;
    void OnStart() override;
    void Update(float dt) override;

    // The close control: the offer withdraws for a while unless an advert is being watched.
    void Exit();

  private:
    void HideIcons();
    std::string counter_;
};

}  // namespace qv
