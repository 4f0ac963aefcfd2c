#pragma once

#include <cstdint>
#include <string>
#include <string_view>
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
// Its start-up, placement, gift box and fields are in Inventory.cpp; carrying, the tooltip and
// the runners in InventoryCarry.cpp; new slots and lane places in InventoryGrowth.cpp; the
// shop's, the air gift's and the share buttons in InventoryButtons.cpp.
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
    // The carried item, if any, goes back to the first empty slot.
    void ReturnCarried();
    // Whether two items of `kind` merge: only kinds of the evolution chain do, and only into
    // the chain (never into an upgrade, the gift box or the video gift).
    bool Merges(int kind) const;
    // The last kind of the chain: it is shown as such and merges no more.
    bool TopOfChain(int kind) const;
    void ShowToolTip(Item item);
    void HideToolTip();

    // The run lane took the carried item: it goes back onto the board and a runner is asked
    // for.
    void HideRunItem();
    // Admits a runner of kind `AirItem` if the lane has room, and locks the slot that holds it.
    void RunItem();
    // Calls back the runner sent from slot `number`.
    void ButtonClick(int number);

    // Level reward: two slots and two lane places, once per level.
    void NewSlot();
    // The "Slot" upgrade: one slot.
    void NewSlotUpgrade();
    // The "RunItemLimit" upgrade: one lane place.
    void RunItemLimit();
    // Fills an opened gift box: places a kind chosen by the highest merged kind.
    void Gift();
    // Places one counted item of kind `a`.
    void LevelSystemAddItem(int a);

    void StoreOpen();
    void StoreClose();
    void ProductsButon();
    void UpgradesButon();
    void SkipTutorial();
    void AirGiftMenuOpen();
    // Shares a screenshot once the current frame has been drawn.
    void ClickShareSS();

    // The air-gift menu's own component is enabled by type name, so the menu works as soon as
    // the scene gives it one.
    static constexpr std::string_view kMoneyGiftMenuType = "MoneyGiftMenu";
    static constexpr std::string_view kShareFile = "shared img.png";
    static constexpr std::string_view kShareSubject = "Quorvane";

  private:
    bool ChainKind(int kind) const;
    // A carried item belongs to the touch that lifted it; once that touch has ended (released
    // or cancelled) with the item still carried, it goes back to the board.
    void EndOfTouch();
    bool AddItemEmptySlot(Item item);
    bool CreateSlot(int i);
    // One more slot at the end of the board; with `lanePlace` the lane gets a place too.
    bool AddSlot(bool lanePlace);
    // The lane's count label: runners out, "/", the saved capacity.
    void ShowRunCount();
    bool InCatalogue(int id) const;
    Task ShareScreenshot();
    // False when a slot could not be made; the start then ends there.
    bool Restore();
    bool FirstStart();
    // Ends the current phase's work for a missing scene object; logs once per object.
    void Missing(const char* what);
    std::vector<std::string> reported_;
    // The upgrade kinds, config lines 13 and 15; no range when they cannot be read.
    int upgradeFirst_ = 0;
    int upgradeLast_ = -1;
    std::uint64_t carryTouch_ = 0;  // touches ended when the carried item was lifted
    std::uint64_t touchesSeen_ = 0;
};

}  // namespace qv
