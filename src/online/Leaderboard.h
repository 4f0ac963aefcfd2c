#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "online/ProfileSync.h"

namespace qv {

// The older profile component: the same registration and per-launch upload as Data, without a
// country, an advert count or the score exchange, and with its records directly below the
// database's base address. Its profile values are its own. Like Data, a registration reaches
// the game only once its record is stored.
class Leaderboard : public ProfileSync {
    QV_COMPONENT(Leaderboard)
  public:
    static std::string playerScore;
    static std::string playerName;
    static std::string firstDate;
    static std::string lastDate;
    static std::int32_t playerLevel;
    static std::int32_t playerMergeLevel;
    static std::string timerSave;
    static std::string todayTimerSave;
    static std::string countryRegion;
    static std::string hour;
    static std::string minutes;
    static std::string seconds;

    // The screen fields, the launch count, the play clocks and the last record read are
    // ProfileSync's.
    Leaderboard();

    // Nickname (one percent-encoded segment) + "-Data-" + launch + ".json".
    static std::string RecordPath(std::string_view nickname, std::int32_t launch);
    // A record from this component's own profile values: no country and no advert count.
    static User Record();

  protected:
    // The class-wide values, as the shared flow reads and writes them.
    static Values Own();
    User NewRecord() const override;
    std::string PathOf(std::string_view nickname, std::int32_t launch) const override;
};

}  // namespace qv
