#pragma once

#include <cstdint>
#include <string>

#include "platform/Component.h"
#include "state/Item.h"

namespace qv {

class AdsManager;
class Constants;
class Image;
class ItemDataBase;
class ItemValue;
class MoneySystem;
class Run;
class ShopController;
class ShopInv;
class Text;

// One offer tile of the shop: shows what the offer gives and its price, keeps the price of
// the next purchase and carries out a purchase. Products go to the board through "Buy";
// upgrades to the upgrade applier through "UpgradeCompleted". Below 100,000,000 a product
// keeps one stored price; from there on a purchase count from which the price is derived.
class ShopSlot : public Component {
    QV_COMPONENT(ShopSlot)
  public:
    AdsManager* ads = nullptr;
    const Item* item = nullptr;  // entry `slotSayi` of the product shelf's items
    int slotSayi = 0;            // the tile's number: the kind it offers
    int calisiyor = 0;
    ShopController* shopController = nullptr;
    ItemDataBase* itemDB = nullptr;
    ItemValue* itemV = nullptr;
    Constants* s = nullptr;
    ShopInv* env = nullptr;
    Run* run = nullptr;
    MoneySystem* ms = nullptr;
    Image* Lock = nullptr;        // child 8: the whole tile locked
    Image* buttonLock = nullptr;  // child 6: money is short
    Image* buttonAds = nullptr;   // child 7: the advert button
    Image* itemImage = nullptr;   // child 0, its child 0
    Text* itemValue = nullptr;    // child 1
    Text* itemExp = nullptr;      // child 2, its child 0: the price in full
    Text* itemExp2 = nullptr;     // child 2, its child 1: the price in the short form
    Text* itemSpeed = nullptr;    // child 3, its child 0
    Text* itemEarning = nullptr;  // child 4, its child 0
    Text* itemName = nullptr;     // child 5
    int LockObj = 0;
    int digits = 0;
    int digitsControl = 0;
    int parse64 = 0;
    std::string currency;
    std::int64_t newprice = 0;  // the next large-price purchase's charge; not saved
    std::int32_t minExp = 99'999'999;
    std::int32_t hundredMillionExp = 100'000'000;
    std::int32_t maxExp = 200'000'000;

    void OnStart() override;
    void FixedUpdate(float dt) override;

    // The buy button; also pressed by quick buy on a product tile.
    void Buy();
    // The advert button: the same item for watching a rewarded video.
    void ButtonAds();
    // The short money form of the shown price.
    void Digits();

  private:
    // One refresh of the labels; false when the tile has no item to show.
    bool StoreUpdate();
    const Item* ShelfItem() const;
    // A stored price or count that cannot be right is logged once by its key.
    std::int32_t SavedInt(const std::string& key);
    bool Upgradable(const std::string& name);

    std::string countKey_;  // the item's name followed by "BuyNumber"
    std::string keysFor_;   // the name the keys were made for
    std::string reported_;  // the last damaged key logged
};

}  // namespace qv
