/*
 * Turns online records into keyed value objects, so that a record can be read as one structured
 * field. Both conversions only read the record they are given.
 */
#include "online/OnlineFields.h"

#include "online/User.h"
#include "online/UserScore.h"

namespace qv {

// The keys are the record's member names and stand in the record's order; a member added to User
// stays invisible here until it gets its own entry.
Value UserValue(const User& u) {
    return Value::Object{{"userName", Value(u.userName)},
                         {"userCountry", Value(u.userCountry)},
                         {"userScore", Value(u.userScore)},
                         {"userFirstLogin", Value(u.userFirstLogin)},
                         {"userLastLogin", Value(u.userLastLogin)},
                         {"userLevel", Value(u.userLevel)},
                         {"userMergeLevel", Value(u.userMergeLevel)},
                         {"userTimerSave", Value(u.userTimerSave)},
                         {"userTodayTimerSave", Value(u.userTodayTimerSave)},
                         {"countryRegionSave", Value(u.countryRegionSave)},
                         {"totalAdsNumber", Value(u.totalAdsNumber)}};
}

Value UserScoreValue(const UserScore& s) {
    return Value::Object{{"userName", Value(s.userName)}, {"userScore", Value(s.userScore)}};
}

}  // namespace qv
