/*
 * Counts play time twice, once across starts and once from zero at each start, and saves both as
 * seconds and as clock text. OnStart has to come first, as it loads the total and resets the other
 * count; Update then adds the frame time to both and formats them with ClockText. The texts are
 * class-wide, so the last clock to update sets them for all.
 */
#include "income/DataInGame.h"

#include <cmath>
#include <cstdint>
#include <variant>

#include "platform/ComponentRegistry.h"
#include "platform/FieldValues.h"
#include "platform/NumberText.h"
#include "platform/PrefStore.h"
#include "state/Constants.h"

namespace qv {

std::string DataInGame::timerSave;
std::string DataInGame::todayTimerSave;
std::string DataInGame::hour;
std::string DataInGame::minutes;
std::string DataInGame::seconds;

namespace {
constexpr std::string_view kTimer = "timer";
constexpr std::string_view kTimerToday = "timerToday";
constexpr std::string_view kTimerSave = "timerSave";
constexpr std::string_view kTodayTimerSave = "todayTimerSave";
}  // namespace

void DataInGame::OnStart() {
    PrefStore& p = prefs();
    const auto saved = p.Get(kTimer);
    timer = 0.0f;
    if (saved && std::holds_alternative<float>(*saved)) timer = std::get<float>(*saved);
    // A saved whole number is accepted too. A string is rejected below, while a missing key gives
    // 0 without a log line.
    if (saved && std::holds_alternative<std::int32_t>(*saved))
        timer = static_cast<float>(std::get<std::int32_t>(*saved));
    const bool number = !saved || !std::holds_alternative<std::string>(*saved);
    // NaN fails every comparison, so it lands here too.
    if (!number || !(timer >= 0.0f && timer <= kMostSeconds)) {
        Log("DataInGame: saved timer " + (number ? FormatGeneral(timer) : p.GetString(kTimer)) +
            " is no play time; counting from 0");
        timer = 0.0f;
    }
    total_ = timer;
    p.SetFloat(kTimerToday, 0.0f);
    p.SetString(kTodayTimerSave, "");
    timerToday = 0.0f;
    today_ = 0.0;
    todayTimerSave.clear();
}

void DataInGame::Update(float dt) {
    PrefStore& p = prefs();
    total_ += dt;
    timer = static_cast<float>(total_);
    p.SetFloat(kTimer, timer);
    timerSave = ClockText(timer);
    p.SetString(kTimerSave, timerSave);

    today_ += dt;
    timerToday = static_cast<float>(today_);
    p.SetFloat(kTimerToday, timerToday);
    // Formatted after the total, so hour, minutes and seconds end up holding today's parts.
    todayTimerSave = ClockText(timerToday);
    p.SetString(kTodayTimerSave, todayTimerSave);
}

std::string DataInGame::ClockText(float t) {
    if (!std::isfinite(t) || t < 0.0f) t = 0.0f;
    // The cap keeps the cast within int64_t, as converting a larger float is undefined. For 3725
    // seconds the hour is 1, the minutes are 62 % 60 = 2 and the seconds are 5, giving 1:2:5.
    const auto w = static_cast<std::int64_t>(std::fmin(t, 9.0e18f));
    hour = FormatInt(w / 3600);
    minutes = FormatInt(w / 60 % 60);
    seconds = FormatFixed(std::fmod(t, 60.0f), 0);
    return hour + ":" + minutes + ":" + seconds;
}

void DataInGame::Register(ComponentRegistry& r) {
    r.AddField("s", &DataInGame::s);
    r.AddField("timer", &DataInGame::timer);
    r.AddField("timerToday", &DataInGame::timerToday);
    // Class-wide texts, shared by every clock.
    r.AddField<DataInGame>("timerSave", &DataInGame::timerSave);
    r.AddField<DataInGame>("todayTimerSave", &DataInGame::todayTimerSave);
    r.AddField<DataInGame>("hour", &DataInGame::hour);
    r.AddField<DataInGame>("minutes", &DataInGame::minutes);
    r.AddField<DataInGame>("seconds", &DataInGame::seconds);
}

}  // namespace qv
