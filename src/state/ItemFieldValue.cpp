/*
 * Turns item records into keyed values, with the list form applying the single-record form to each
 * entry in order.
 */
#include "state/ItemFieldValue.h"

namespace qv {

Value ItemRecordValue(const Item& item) {
    // The name tells the two blank cases apart: catalogue entry 0 gives an empty string, an empty
    // slot gives null.
    return Value::Object{{"name", item.itemName ? Value(*item.itemName) : Value(nullptr)},
                         {"id", item.itemId},
                         {"value", item.itemValue},
                         {"maxStack", item.itemMaxStack},
                         {"earning", item.itemEarning},
                         {"level", item.itemLevel},
                         {"exp", item.itemExp},
                         {"image", item.itemImage},
                         {"model", item.itemModel},
                         {"speed", item.itemSpeed}};
}

Value ItemRecordList(const std::vector<Item>& items) {
    Value::List out;
    out.reserve(items.size());
    for (const Item& item : items) out.push_back(ItemRecordValue(item));
    return out;
}

}  // namespace qv
