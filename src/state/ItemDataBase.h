#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "state/Item.h"

namespace qv {

class Constants;
class GameObject;
class Text;

// The item catalogue, built once on create from the item tables. Entry k of `items` and
// element k of the per-kind arrays describe kind k; element 0 of each array holds its table's
// count line.
class ItemDataBase : public Component {
    QV_COMPONENT(ItemDataBase)
  public:
    std::vector<Item> items;
    Constants* s = nullptr;
    std::vector<std::string> productsNames;
    std::vector<std::int64_t> price;
    std::vector<float> speed;
    int products = 0;  // kinds below this are sold as products
    Text* warningText = nullptr;
    GameObject* warning = nullptr;
    static std::vector<std::string> textArray;
    std::string itemNameAsset;
    std::string itemPriceAsset;
    std::string itemSpeedAsset;

    void OnCreate() override;

    // Shows the board-full warning for 2.5 seconds.
    void Warning();

  private:
    Task ShowWarning();
};

// The upgrade catalogue beside the item catalogue. The upgrade shelf reads its offers from
// the item catalogue, so nothing depends on `items` here.
class ItemUpgDataBase : public Component {
    QV_COMPONENT(ItemUpgDataBase)
  public:
    std::vector<Item> items;
    ItemDataBase* itemDataBase = nullptr;
};

}  // namespace qv
