#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/scenario/JsonValue.h"

namespace qv::scenario {

// One line of a scenario file: the step's name and its argument.
struct Step {
    int line = 0;
    std::string name;
    Json arg;
};

// A JSON integer as 64 bits, if it is one.
std::optional<std::int64_t> AsInt64(const Json& j);
// The text in double quotes, for messages.
std::string Quote(std::string_view s);
// Splits the text into steps, each checked for its argument's shape; the first bad line ends
// it with a message naming file and line.
bool ParseScenario(std::string_view text, const std::string& file, std::vector<Step>& steps,
                   std::ostream& err);

}  // namespace qv::scenario
