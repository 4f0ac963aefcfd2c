#pragma once

#include <string>
#include <vector>

#include "platform/Component.h"
#include "state/Item.h"

namespace qv {

class Constants;
class GameObject;
class Inventory;
class ItemDataBase;
class ItemUpgDataBase;
class PrefStore;
struct Template;

// The product shelf: one tile per catalogue entry under its object, the item list every tile
// of both shelves reads, and the hand-off of a bought kind ("Buy") to the board.
class ShopInv : public Component {
    QV_COMPONENT(ShopInv)
  public:
    Constants* s = nullptr;
    std::vector<Item> items;  // entry i: the item of the tiles numbered i on both shelves
    Inventory* env = nullptr;
    const Template* selectSlot = nullptr;
    const Template* slot = nullptr;
    const Template* slot720 = nullptr;
    const Template* slot2K = nullptr;
    ItemDataBase* database = nullptr;
    int newItemSlotNumber = 0;
    int senkControl = 0;  // 1 once tile 0 is gone; 2 once quick buy has hidden the panel
    int Limit720p = 1000;
    int Limit1080p = 1400;

    // Tiles above this number are never products, whatever the catalogue's size.
    static constexpr int kLastRemovedTile = 57;

    void OnStart() override;
    void Update(float dt) override;

    // Copies catalogue entry `id` into `items` with quantity `value`.
    void AddItem(int id, int value);
    // Raises an upgrade's counter.
    void Skills(const std::string& skill);

    // Puts a bought kind waiting under "Buy" on the board; quick buy does the same.
    static void HandOver(PrefStore& prefs, Inventory& board);
    // The tile template for a screen `width` pixels wide.
    static const Template* ChooseTemplate(int width, int limit720p, int limit1080p,
                                          const Template* small, const Template* medium,
                                          const Template* large);

  private:
    void AddItemEmptySlot(Item item);
};

// The upgrade shelf: tiles for the upgrade kinds named by config lines 13 and 15. Each shows
// the product shelf's item of its number.
class ShopUpgInv : public Component {
    QV_COMPONENT(ShopUpgInv)
  public:
    Constants* s = nullptr;
    std::vector<Item> items;
    Inventory* env = nullptr;
    const Template* selectSlot = nullptr;
    const Template* slot = nullptr;
    const Template* slot720 = nullptr;
    const Template* slot2K = nullptr;
    ItemUpgDataBase* database = nullptr;
    int newItemSlotNumber = 0;
    int senkControl = 0;
    GameObject* upgradePanel = nullptr;
    int upgradeItemStartID = 0;
    int upgradeItemFinishID = 0;
    static std::vector<std::string> textArray;
    std::string configAsset;
    int Limit720p = 1000;
    int Limit1080p = 1400;

    // More tiles than this from a damaged config would only be empty ones.
    static constexpr int kMaxTiles = 64;

    void OnCreate() override;
    void OnStart() override;

    void AddItem(int id, int value);

  private:
    void AddItemEmptySlot(Item item);
};

}  // namespace qv
