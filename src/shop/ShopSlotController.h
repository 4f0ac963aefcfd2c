#pragma once

#include <cstdint>
#include <string>

#include "platform/Component.h"

namespace qv {

class ItemDataBase;
class ShopSlot;
class Text;

// Beside each offer tile: keeps a product locked until the player's progress unlocks it,
// and shows the tile's advert button while the free-item offer is up.
class ShopSlotController : public Component {
    QV_COMPONENT(ShopSlotController)
  public:
    ShopSlot* shopslot = nullptr;
    std::int64_t money = 0;
    // The lock overlay's caption, which says what unlocks the tile; set by the scene.
    Text* unlockText = nullptr;

    void OnStart() override;
    void Update(float dt) override;

    // What the lock overlay of kind k says, in the names a player has seen on the board.
    static std::string UnlockCaption(const ItemDataBase* catalogue, int k);

  private:
    int captionFor_ = -1;  // the kind the caption was written for
};

}  // namespace qv
