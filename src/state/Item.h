#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace qv {

class ItemDataBase;

// One item record: a board slot's content, a shop offer or a catalogue entry. A record with no
// name is the empty record (an empty slot); an empty but present name is catalogue entry 0.
struct Item {
    ItemDataBase* itemDB = nullptr;  // never set or read
    std::optional<std::string> itemName;
    int itemId = 0;
    int itemValue = 0;  // stack count: 1 on the board, 2 between a merge drop and the merge
    int itemMaxStack = 0;
    int itemEarning = 0;
    int itemLevel = 0;
    std::int64_t itemExp = 0;  // the kind's catalogue price
    std::string itemImage;     // picture resource name; empty for the empty record
    std::string itemModel;     // object template name; loaded, not used further
    float itemSpeed = 2.0f;

    // The empty record.
    Item() = default;
    // A kind's record; its picture is the one named by the id in decimal.
    Item(std::string name, int id, int value, int maxStack, std::int64_t exp, int earning,
         int level);

    bool empty() const { return !itemName.has_value(); }
};

}  // namespace qv
