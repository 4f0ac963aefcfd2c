#pragma once

#include <functional>
#include <string>

#include "board/Inventory.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "shop/ShopInv.h"
#include "shop/ShopSlot.h"
#include "support/GameHarness.h"

namespace qv::testing {

// A returning game with a six-slot board holding one snail and every product unlocked.
inline std::function<void(PrefStore&)> ShopSave(std::string money,
                                                std::function<void(PrefStore&)> more = {}) {
    return [money, more](PrefStore& p) {
        p.SetInt("FirstStart", 1);
        p.SetInt("activeSlot", 5);
        p.SetInt("SlotNumber", 3);
        p.SetInt("level", 1);
        p.SetInt("1", 1);
        p.SetInt("ItemLevel", 60);
        p.SetInt("UpgradeLevel", 60);
        p.SetString("Money", money);
        if (more) more(p);
    };
}

// Opens the shop as the player does and lets its tiles start; the upgrade shelf's tiles
// start once it has been shown.
inline void OpenShop(GameHarness& game) {
    game.Run(0.05f);  // the start-up under the loading cover ends first
    Inventory& board = game.Get<Inventory>();
    board.StoreOpen();
    game.Run(0.05f);
    board.UpgradesButon();
    game.Run(0.05f);
    board.ProductsButon();
    game.Run(0.05f);
}

inline ShopSlot* Offer(GameHarness& game, int kind, bool upgrade = false) {
    const std::string path = std::string(upgrade ? "Shop/ShopUpgradeLimit/ShopUpgBg/Slot "
                                                 : "Shop/ShopProductLimit/ShopBg/Slot ") +
                             std::to_string(kind);
    GameObject* tile = game.scene().Find(path);
    return tile ? tile->GetComponent<ShopSlot>() : nullptr;
}

inline std::int64_t MoneyOf(GameHarness& game) {
    return std::stoll(game.prefs().GetString("Money"));
}

}  // namespace qv::testing
