#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Value.h"

namespace qv {

struct UserAnswer;

// The profile record the online database keeps, one per launch. It travels as a compact JSON
// object whose members are these fields, in this order: texts as strings, counts as numbers.
class User {
  public:
    // An answer beyond this is no record; the client bounds what it reads to the same size.
    static constexpr std::size_t kMostBytes = 64 * 1024;
    // Arrays and objects nested deeper than this are no record (a record is one level).
    static constexpr int kMostDepth = 16;

    std::string userName;
    std::string userCountry;
    std::string userScore;
    std::string userFirstLogin;
    std::string userLastLogin;
    std::int32_t userLevel = 0;
    std::int32_t userMergeLevel = 0;
    std::string userTimerSave;
    std::string userTodayTimerSave;
    std::string countryRegionSave;
    std::int32_t totalAdsNumber = 0;

    std::string ToJson() const;

    // What a GET answered: a record, the literal null (nothing stored), or something that is
    // no record at all (not JSON, not an object, a member of the wrong type, too big or deep).
    enum class Answer { Record, Null, Unreadable };
    // Missing members keep their defaults; unknown members are ignored.
    static UserAnswer Parse(std::string_view json);
};

struct UserAnswer {
    User::Answer answer = User::Answer::Unreadable;
    User user;
    bool userScoreMissing = false;
};

// A record as tools read it: its members in order.
Value UserValue(const User& user);
inline Value FieldValue(const User& user) {
    return UserValue(user);
}

}  // namespace qv
