#pragma once

#include <nlohmann/json.hpp>

namespace qv::db {

// Member order is kept: records are compared member by member in their written order.
using Json = nlohmann::ordered_json;

}  // namespace qv::db
