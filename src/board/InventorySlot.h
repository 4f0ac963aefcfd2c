#pragma once

#include <string>

#include "platform/Component.h"
#include "platform/Pointer.h"
#include "state/Item.h"

namespace qv {

class Constants;
class GameObject;
class HighScore;
class Image;
class Inventory;
class Run;
class Text;

// One board slot: shows its record, lifts it, takes drops, merges a pair into the next kind
// and shows the locked look while the item runs on the lane. The board creates it from a slot
// template and sets `slotSayi`; the carry state itself lives on the board.
class InventorySlot : public Component {
    QV_COMPONENT(InventorySlot)
  public:
    HighScore* highScore = nullptr;
    Item item;
    int slotSayi = 0;  // slot index
    Inventory* env = nullptr;
    Constants* s = nullptr;
    Run* run = nullptr;
    GameObject* dragginItem = nullptr;
    Image* itemImage = nullptr;           // child 1
    Text* itemValue = nullptr;            // child 2
    Text* itemLevel = nullptr;            // child 3
    Image* itemImage2 = nullptr;          // child 4: the locked look
    Image* itemMergeAnimation = nullptr;  // child 0: the merge hint and drop zone
    Image* itemSlotImage = nullptr;       // the slot's own background
    PointerEventData Data;                // the last pointer down
    GameObject* slotEffect = nullptr;
    int locker = 0;
    int lockdelete = 0;  // 1: the next pointer down only clears it
    bool timerStart = false;
    float timer = 1.0f;
    float timerLimit = 0.8f;

    static constexpr int kGiftBoxLevel = 55;  // shows no level number
    // Shown instead of the level number by the last kind of the chain, which merges no more.
    static constexpr const char* kTopOfChain = "MAX";

    void OnStart() override;
    void Update(float dt) override;

    unsigned PointerEvents() const override {
        return kPointerDown | kPointerEnter | kPointerExit | kPointerDrag | kPointerEndDrag |
               kPointerClick;
    }
    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerEnter(const PointerEventData& e) override;
    void OnPointerExit(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnEndDrag(const PointerEventData& e) override;
    void OnPointerClick(const PointerEventData& e) override;

    // The return check: an item still carried goes back to the first empty slot.
    void ComeBack();
    // Takes this slot's running item back from the lane.
    void comeBack();

  private:
    // Lifts the record, or drops the carried one here; shared by pointer down, pointer exit
    // (where a touch ends) and the merge. Without `mayLift` it only drops.
    void PointerDown(const PointerEventData& e, bool mayLift = true);
    void Merge();
    // This slot's record on the board; nullptr while the board does not reach this index.
    Item* Record() const;
    bool Locked();
    const std::string& LockerKey();

    std::string lockerKey_;
    int lockerKeyFor_ = -1;
};

}  // namespace qv
