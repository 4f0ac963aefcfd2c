#pragma once

#include <string>

namespace qv {

// A name and a score, made from the profile values. Kept by Data; nothing sends it.
class UserScore {
  public:
    std::string userName;
    std::string userScore;

    // From Data's class-wide `playerName` and `playerScore`.
    static UserScore FromProfile();
};

}  // namespace qv
