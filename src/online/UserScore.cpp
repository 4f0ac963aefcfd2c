#include "online/UserScore.h"

#include "online/Data.h"

namespace qv {

UserScore UserScore::FromProfile() {
    UserScore s;
    s.userName = Data::playerName;
    s.userScore = Data::playerScore;
    return s;
}

}  // namespace qv
