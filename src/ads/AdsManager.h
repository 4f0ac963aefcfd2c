#pragma once

#include <string>
#include <vector>

#include "platform/Component.h"

namespace qv {

class Constants;
class GameObject;
class Inventory;
class ShopController;

// The reward dispatcher: once a watched advert has set "OdulVer", grants the reward of the
// pending request code in a frame, and clears the code. The offline gift's code is left to
// its own offer.
class AdsManager : public Component {
    QV_COMPONENT(AdsManager)
  public:
    static constexpr float kPopUpSeconds = 2.5f;

    Constants* s = nullptr;
    Inventory* env = nullptr;
    GameObject* x2SpeedIcon = nullptr;  // the pop-up announcing double speed
    GameObject* x2CoinIcon = nullptr;   // the pop-up announcing double earnings
    ShopController* shopController = nullptr;
    std::string androidID;
    std::string iosID;
    static std::vector<std::string> textArray;

    void OnCreate() override;
    void Update(float dt) override;

    // Grants the reward of the pending code and clears it.
    void GoogleReklamKontrolu();
    // The tutorial's double speed, with no advert.
    void TutorialX2();

  private:
    Task x2Icon();
    Task x2Coin();
    Task PopUp(GameObject* icon);
};

}  // namespace qv
