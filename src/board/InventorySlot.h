#pragma once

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

// One board slot. The board creates it from a slot template and sets `slotSayi`; lifting,
// dropping and merging are handled here once slot interaction lands.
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
    PointerEventData Data;
    GameObject* slotEffect = nullptr;
    int locker = 0;
    int lockdelete = 0;
    bool timerStart = false;
    float timer = 1.0f;
    float timerLimit = 0.8f;
};

}  // namespace qv
