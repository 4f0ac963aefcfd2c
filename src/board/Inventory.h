#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "state/Item.h"

namespace qv {

class Constants;
class DropItem;
class GameObject;
class InventorySlot;
class ItemDataBase;
class Run;
class Shop;
struct Template;

// The board: its slot objects (the children of this object, in index order), one record per
// slot in `items`, placement into the first empty slot, the start-up restore from the board
// counts, the occupied-slot counter, the timed gift box and the pictures that follow the
// pointer.
class Inventory : public Component {
    QV_COMPONENT(Inventory)
  public:
    Constants* s = nullptr;
    std::vector<Item> items;  // entry i is slot i; a record with no name is an empty slot
    Shop* shop = nullptr;
    const Template* selectSlot = nullptr;
    const Template* slot = nullptr;     // medium screens
    const Template* slot720 = nullptr;  // small screens
    const Template* slot2K = nullptr;   // large screens
    GameObject* tooltip = nullptr;      // child 0: text label
    GameObject* draggedItem = nullptr;  // child 0: image, child 1: text label
    ItemDataBase* database = nullptr;
    bool toolTipBool = false;
    bool draggedItemBool = false;
    Item toolTipItem;
    Item draggingItem;
    DropItem* dropItem = nullptr;
    int AirItem = -1;  // kind in the air: -1 none, 0 right after a gift opened
    int effectItem = 0;
    int randomNumber = 0;
    float giftTimer = 0.0f;  // seconds until the next gift box
    int slotFull = 0;        // occupied slots, an item in the air included
    Run* run = nullptr;
    InventorySlot* envSlot = nullptr;
    int newItemSlotNumber = 0;
    int newItemDeneme = 0;
    std::vector<GameObject*> effects;  // one per slot index
    std::vector<int> ButonProductId;   // one per slot index: kind sent to the run lane
    int activeSlot = 0;                // index of the last slot
    int addNewSlot = 0;
    int slotNumber = 0;  // copy of "SlotNumber", the run-lane capacity
    GameObject* MoneyPanel = nullptr;
    int a = 0;
    int toolTipActive = 0;
    GameObject* AirGiftMenu = nullptr;
    std::string firstMoney;  // config line 5
    int newSlotUpgradeLimit = 14;
    int Limit720p = 1000;
    int Limit1080p = 1400;
    static std::vector<std::string> textArray;  // lines of "textFiles/config"
    std::string configAsset;
    GameObject* Store = nullptr;
    GameObject* Products = nullptr;
    GameObject* Upgrades = nullptr;

    // The run lane's count label refresh after start-up, wired by the scene once the lane
    // exists; empty until then.
    std::function<void()> refreshRunLabel;

    void OnCreate() override;
    void OnStart() override;
    void Update(float dt) override;

    // Puts a new item of kind `id` with stack count `value` into the first empty slot. Board
    // counts and `slotFull` are the caller's business. True when the item was placed.
    bool AddItem(int id, int value);

    // Carrying an item: the record travels with the pointer, its slot already holds an empty
    // record.
    void ShowDragItem(Item item);
    void HideDragItem();
    // The same as HideDragItem; used where the carried item goes back onto the board.
    void HideAirDropItem();
    // Discards the carried item.
    void HideDropItem();
    void ShowToolTip(Item item);
    void HideToolTip();
    // Calls back the runner sent from slot `number`.
    void ButtonClick(int number);

    // Fills an opened gift box: places a kind chosen by the highest merged kind.
    void Gift();

  private:
    bool AddItemEmptySlot(Item item);
    bool CreateSlot(int i);
    // False when a slot could not be made; the start then ends there.
    bool Restore();
    bool FirstStart();
    // Ends the current phase's work for a missing scene object; logs once per object.
    void Missing(const char* what);
    std::vector<std::string> reported_;
};

}  // namespace qv
