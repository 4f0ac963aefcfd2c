#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace qv {

// One preference: a 32-bit int, a 32-bit float or a string.
using PrefValue = std::variant<int32_t, float, std::string>;

// Lets the map be searched with a string_view without building a std::string.
struct PrefKeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept {
        return std::hash<std::string_view>{}(s);
    }
};
using PrefMap = std::unordered_map<std::string, PrefValue, PrefKeyHash, std::equal_to<>>;

// The saved form of a preference store: text with one line per key and a checksummed end
// line, so that a copy cut short or damaged is recognised rather than half read. The same on
// every medium.
class PrefFormat {
  public:
    // The entries in the order given (the store sorts them by key).
    static std::string Write(const std::vector<std::pair<std::string, PrefValue>>& entries);
    // Fills `out` (emptied first) from `data`; false with `why` set when `data` is not a whole,
    // good copy, and `out` may then hold part of it.
    static bool Read(std::string_view data, PrefMap& out, std::string& why);
    // The CRC-32 the end line carries, for other texts that need one.
    static uint32_t Checksum(std::string_view data);
};

}  // namespace qv
