#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "Json.h"

namespace qv::db {

// Reads a request body into a JSON value, refusing what must never be stored: bodies over
// 256 KiB, nesting deeper than 32 levels, invalid JSON or UTF-8, duplicate keys and keys that
// break the path rules. A refused body leaves nothing behind.
class JsonBody {
  public:
    static constexpr std::size_t kMaxBytes = 256 * 1024;
    static constexpr std::size_t kMaxDepth = 32;

    struct Parsed {
        bool ok = false;
        Json value;
        std::string error;
    };

    static Parsed Parse(std::string_view body);

    // A stored value, read back: written by this server, so already checked. Members go
    // straight to the end of their object, so a big value parses in linear time. Throws
    // nlohmann::json::parse_error on text that is not JSON.
    static Json ParseStored(std::string_view text);

    // Object members and array elements in the value, at every depth.
    static std::size_t Members(const Json& value);

    // The stored form: null members, empty objects and empty arrays are nothing, so they go;
    // in arrays the positions stay and an emptied element becomes null. Answers whether
    // anything is left.
    static bool Normalize(Json& value);
};

}  // namespace qv::db
