#pragma once

#include <string>

#include "platform/Component.h"

namespace qv {

class Constants;

// The play clocks: total play time, kept over restarts, and play time since this start, each
// saved every frame in seconds and as clock text ("1:2:5") for the online profile.
class DataInGame : public Component {
    QV_COMPONENT(DataInGame)
  public:
    // Beyond a century of play a saved total is damage, not play.
    static constexpr float kMostSeconds = 3.2e9f;

    Constants* s = nullptr;
    float timer = 0.0f;       // total play time
    float timerToday = 0.0f;  // play time since this start
    static std::string timerSave;
    static std::string todayTimerSave;
    static std::string hour;
    static std::string minutes;
    static std::string seconds;

    void OnStart() override;
    void Update(float dt) override;

    // Hours, minutes and seconds without leading zeros; the seconds are rounded, so the last
    // half second of a minute reads 60. Leaves the three parts in `hour`, `minutes`, `seconds`.
    static std::string ClockText(float t);

  private:
    // A float total stops growing by a frame's time after a few days of play; the sum is kept
    // in double and the float fields follow it.
    double total_ = 0.0;
    double today_ = 0.0;
};

}  // namespace qv
