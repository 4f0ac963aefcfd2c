#pragma once

#include <vector>

#include "platform/Value.h"
#include "state/Item.h"

namespace qv {

// An item record as tools read it: {"name", "id", "value", "maxStack", "earning", "level",
// "exp", "image", "model", "speed"}; "name" is null for the empty record.
Value ItemRecordValue(const Item& item);
Value ItemRecordList(const std::vector<Item>& items);
// How a component's item member reads (ComponentRegistry::AddField).
inline Value FieldValue(const Item& item) {
    return ItemRecordValue(item);
}

}  // namespace qv
