/*
 * Gives the shared registration and upload flow a profile to work on: one set of static values,
 * plus the path and body of the record made from them. The constructor hands the base class
 * references to those statics, so whatever the flow writes at start or during play is what the
 * next record is built from.
 */
#include "online/Leaderboard.h"

#include "platform/NumberText.h"
#include "platform/RestClient.h"
#include "state/Constants.h"

namespace qv {

std::string Leaderboard::playerScore;
std::string Leaderboard::playerName;
std::string Leaderboard::firstDate;
std::string Leaderboard::lastDate;
std::int32_t Leaderboard::playerLevel = 0;
std::int32_t Leaderboard::playerMergeLevel = 0;
std::string Leaderboard::timerSave;
std::string Leaderboard::todayTimerSave;
std::string Leaderboard::countryRegion;
std::string Leaderboard::hour;
std::string Leaderboard::minutes;
std::string Leaderboard::seconds;

// The order must follow the members of Values: most are string references, so two swapped names
// would still compile.
ProfileSync::Values Leaderboard::Own() {
    return Values{playerScore,      playerName, firstDate,      lastDate,      playerLevel,
                  playerMergeLevel, timerSave,  todayTimerSave, countryRegion, hour,
                  minutes,          seconds};
}

Leaderboard::Leaderboard() : ProfileSync(Own()) {}

std::string Leaderboard::RecordPath(std::string_view nickname, std::int32_t launch) {
    // Launch 3 of nickname Ann gives Ann-Data-3.json.
    return RestClient::EncodePathSegment(nickname) + "-Data-" + FormatInt(launch) + ".json";
}

User Leaderboard::Record() {
    return RecordFrom(Own());
}

User Leaderboard::NewRecord() const {
    return Record();
}

std::string Leaderboard::PathOf(std::string_view nickname, std::int32_t launch) const {
    return RecordPath(nickname, launch);
}

void Leaderboard::Register(ComponentRegistry& r) {
    AddProfileFields<Leaderboard>(r);
}

}  // namespace qv
