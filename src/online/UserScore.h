#pragma once

#include <string>

#include "platform/Value.h"

namespace qv {

// A name and a score, made from the profile values. Kept by Data; nothing sends it.
class UserScore {
  public:
    std::string userName;
    std::string userScore;

    // From Data's class-wide `playerName` and `playerScore`.
    static UserScore FromProfile();
};

// A score record as tools read it: its members in order.
Value UserScoreValue(const UserScore& score);
inline Value FieldValue(const UserScore& score) {
    return UserScoreValue(score);
}

}  // namespace qv
