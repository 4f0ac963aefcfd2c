/*
 * Copies the name and score from Data's shared values, and lists a record's members by name.
 */
#include "online/UserScore.h"

#include "online/Data.h"

namespace qv {

UserScore UserScore::FromProfile() {
    UserScore s;
    s.userName = Data::playerName;
    s.userScore = Data::playerScore;
    return s;
}

Value UserScoreValue(const UserScore& s) {
    return Value::Object{{"userName", Value(s.userName)}, {"userScore", Value(s.userScore)}};
}

}  // namespace qv
