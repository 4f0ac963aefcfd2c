#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Json.h"

namespace qv::db {

// What may be written where the game keeps its profile records: every record under "Users/"
// and the shared "Leaderboard/1" entry is a whole User record, eleven members in their order
// with their types, texts at most 64 characters.
class UserRecordRule {
  public:
    static constexpr std::size_t kMaxTextLength = 64;

    // Empty when a PUT of body at path keeps every record whole; otherwise the reason.
    static std::string CheckWrite(const std::vector<std::string>& path, const Json& body);
    // Empty when the value is a User record; otherwise what is wrong with it.
    static std::string CheckRecord(const Json& value);
    // The nickname of a record path "Users/NICKNAME-Data-N", if the path is one.
    static std::optional<std::string> Nickname(const std::vector<std::string>& path);
};

}  // namespace qv::db
