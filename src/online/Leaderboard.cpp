#include "online/Leaderboard.h"

#include "income/DataInGame.h"
#include "online/Data.h"
#include "platform/Device.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/InputField.h"
#include "platform/NumberText.h"
#include "platform/PrefStore.h"
#include "platform/RestClient.h"
#include "platform/Text.h"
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

namespace {

float SavedSeconds(const PrefStore& p, std::string_view key) {
    const float t = p.GetFloat(key);
    return t >= 0.0f && t <= DataInGame::kMostSeconds ? t : 0.0f;
}

std::string ClockParts(float t) {
    std::string text = DataInGame::ClockText(t);
    Leaderboard::hour = DataInGame::hour;
    Leaderboard::minutes = DataInGame::minutes;
    Leaderboard::seconds = DataInGame::seconds;
    return text;
}

}  // namespace

Leaderboard::~Leaderboard() {
    *alive_ = false;
}

std::string Leaderboard::RecordPath(std::string_view nickname, std::int32_t launch) {
    return RestClient::EncodePathSegment(nickname) + "-Data-" + FormatInt(launch) + ".json";
}

User Leaderboard::Record() {
    User u;
    u.userName = playerName;
    u.userScore = playerScore;
    u.userFirstLogin = firstDate;
    u.userLastLogin = lastDate;
    u.userLevel = playerLevel;
    u.userMergeLevel = playerMergeLevel;
    u.userTimerSave = timerSave;
    u.userTodayTimerSave = todayTimerSave;
    u.countryRegionSave = countryRegion;
    return u;
}

void Leaderboard::OnStart() {
    if (!s) return;
    PrefStore& p = prefs();
    Device& device = engine().device();
    device.LockPortrait();
    timer = SavedSeconds(p, s->timer);
    timerToday = SavedSeconds(p, s->timerToday);
    total_ = timer;
    playerLevel = p.GetInt(s->level);
    playerMergeLevel = p.GetInt(s->upgradeLevel);
    lastDate = device.Now().ToText();
    playerScore = p.GetString(s->money);
    loginNumber = Data::NextLaunch(p.GetInt(s->loginNumber));
    p.SetInt(s->loginNumber, loginNumber);
    countryRegion = device.Language();
    if (p.GetInt(s->firstStart) != 0) {
        firstDate = p.GetString(s->firstDate);
        todayTimerSave = p.GetString(s->todayTimerSave);
        timerSave = p.GetString(s->timerSave);
        playerName = p.GetString(s->playerName);
        PostToDatabase();
    } else {
        registering_ = true;
        for (GameObject* o : {LogoField, NicknameField, StatusField, SendField})
            if (o) o->SetActive(true);
        firstDate = device.Now().ToText();
        p.SetString(s->firstDate, firstDate);
        OnSubmit();
    }
    p.SetFloat(s->timerToday, 0.0f);
    p.SetString(s->todayTimerSave, "");
    timerToday = 0.0f;
    today_ = 0.0;
    todayTimerSave.clear();
}

void Leaderboard::Update(float dt) {
    if (!s) return;
    PrefStore& p = prefs();
    total_ += dt;
    timer = static_cast<float>(total_);
    p.SetFloat(s->timer, timer);
    timerSave = ClockParts(timer);
    p.SetString(s->timerSave, timerSave);
    today_ += dt;
    timerToday = static_cast<float>(today_);
    p.SetFloat(s->timerToday, timerToday);
    todayTimerSave = ClockParts(timerToday);
    p.SetString(s->todayTimerSave, todayTimerSave);
    p.SetString(s->lastDate, lastDate);
}

void Leaderboard::OnSubmit() {
    if (!s) return;
    Busy(true);
    if (engine().device().networkReachable) {
        if (nameText && !nameText->text.empty()) {
            playerName = nameText->text;
            NicknameControl();
        } else {
            Status(s->usernameEmpty);
            Busy(false);
        }
    } else {
        Status(s->internetError);
        Busy(false);
        if (firstOnSubmit == 0) Status(s->username);
    }
    firstOnSubmit = 1;
}

void Leaderboard::NicknameControl() {
    RestClient* rest = engine().services().rest;
    if (!rest || !nameText) return;
    rest->Get(RecordPath(nameText->text, loginNumber),
              [this, alive = alive_](const RestResponse& r) {
                  if (!*alive || !r.ok) return;
                  const UserAnswer answer = User::Parse(r.body);
                  if (answer.answer == User::Answer::Unreadable) return;
                  user = answer.user;
                  if (answer.answer == User::Answer::Null) {
                      PostToDatabase();
                      return;
                  }
                  Status(s->usernameUsed);
                  Busy(false);
              });
}

void Leaderboard::PostToDatabase() {
    RestClient* rest = engine().services().rest;
    const std::string body = Record().ToJson();
    const std::string path = RecordPath(playerName, loginNumber);
    if (registering_) {
        // As for Data: the game begins only once the registration is stored.
        if (!rest) return;
        rest->Put(path, body, [this, alive = alive_](const RestResponse& r) {
            if (*alive) Registered(r);
        });
        return;
    }
    if (rest) rest->Put(path, body);
    prefs().SetString(s->playerName, playerName);
    engine().LoadScene(1);
}

void Leaderboard::Registered(const RestResponse& r) {
    if (r.ok) {
        prefs().SetString(s->playerName, playerName);
        engine().LoadScene(1);
        return;
    }
    Status(r.status == 0 || r.status >= 500 ? s->internetError : s->usernameUsed);
    Busy(false);
}

void Leaderboard::Status(const std::string& message) {
    if (statusText) statusText->text = message;
}

void Leaderboard::Busy(bool on) {
    if (loadingbar) loadingbar->SetActive(on);
}

}  // namespace qv
