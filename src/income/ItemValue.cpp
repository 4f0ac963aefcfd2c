#include "income/ItemValue.h"

#include <algorithm>

#include "state/TableReader.h"

namespace qv {

std::vector<std::string> ItemValue::textArray;

// A failing line stops the table there; the lines before it stay usable.
void ItemValue::OnCreate() {
    TableReader earnings(*this, "textFiles/itemEarning", textArray);
    std::int32_t e = 0;
    if (!earnings.Count(e)) return;
    itemEarningAsset = earnings.text();
    values.clear();
    values.reserve(std::min(static_cast<std::size_t>(e), earnings.size()));
    for (std::int32_t i = 0; i < e; ++i) {
        std::int64_t v = 0;
        if (!earnings.Int64(static_cast<std::size_t>(i), v)) return;
        values.push_back(v);
    }
}

}  // namespace qv
