#pragma once

#include <vector>

#include "board/Inventory.h"
#include "state/Item.h"

namespace qv::testing {

using Kinds = std::vector<int>;

// The board as kind ids per slot, 0 for an empty slot.
inline Kinds BoardKinds(const Inventory& board) {
    Kinds out;
    for (const Item& item : board.items) out.push_back(item.empty() ? 0 : item.itemId);
    return out;
}

}  // namespace qv::testing
