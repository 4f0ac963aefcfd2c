#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Component.h"

namespace qv {

class Constants;
class GameObject;
class Image;
class Inventory;
class LoadingScreen;
class MoneySystem;
class ShopInv;
class ShopSlot;
class Text;

// The quick-buy button of the main screen: offers one low product kind chosen by progress and
// buys it through that kind's shop tile. It also finishes the shop's start-up (the panel shows
// under the loading cover until the product shelf has built its tiles) and, every fixed step,
// hands a bought kind waiting under "Buy" to the board while the shop is closed.
class BuyFastItem : public Component {
    QV_COMPONENT(BuyFastItem)
  public:
    Inventory* env = nullptr;
    MoneySystem* ms = nullptr;
    LoadingScreen* ls = nullptr;
    Constants* s = nullptr;
    GameObject* slot = nullptr;  // the tile offered now
    GameObject* Shop = nullptr;  // the shop panel
    GameObject* Lock = nullptr;  // shown while money is short
    ShopSlot* shopslot = nullptr;
    ShopInv* shopInv = nullptr;
    int MergeItemLevel = 0;
    Image* buyFastItemImage = nullptr;
    Text* buyFastItemText = nullptr;   // the price in full
    Text* buyFastItemText2 = nullptr;  // the price in the short form
    std::vector<std::string> sprites;  // the pictures of kinds 1 to 5
    int digits = 0;
    int digitsControl = 0;
    int parse64 = 0;
    std::string currency;
    std::vector<std::string> currencyCharacter;
    std::int64_t money = 0;
    std::int64_t userMoney = 0;

    void OnStart() override;
    void FixedUpdate(float dt) override;

    void BuyFastItemButton();
    void ChangeItem();
    void Digits();

    // The tile offered for an "UpgradeLevel": kinds 1 to 5 by progress, kind 1 again from 12.
    static int OfferedKind(int upgradeLevel);

  private:
    Task Second2();
    void ShowCover(bool show);

    std::string path_;       // scratch: the offered tile's path
    std::string priceText_;  // scratch
};

}  // namespace qv
