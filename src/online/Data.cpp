#include "online/Data.h"

#include <cmath>
#include <limits>

#include "income/DataInGame.h"
#include "platform/Device.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/InputField.h"
#include "platform/NumberText.h"
#include "platform/PrefStore.h"
#include "platform/RestClient.h"
#include "platform/Text.h"
#include "state/Constants.h"
#include "state/TableReader.h"

namespace qv {

std::string Data::playerScore;
std::string Data::playerName;
std::string Data::playerCountry;
std::string Data::firstDate;
std::string Data::lastDate;
std::int32_t Data::playerLevel = 0;
std::int32_t Data::playerMergeLevel = 0;
std::int32_t Data::totalAdsNumber = 0;
std::string Data::timerSave;
std::string Data::todayTimerSave;
std::string Data::countryRegion;
std::string Data::hour;
std::string Data::minutes;
std::string Data::seconds;

namespace {

constexpr std::size_t kBaseAddressLine = 11;
constexpr std::string_view kLeaderboardPath = "Leaderboard/1.json";

// A saved play time, or 0 for one that cannot be play (negative, not finite, beyond a
// century, or a text).
float SavedSeconds(const PrefStore& p, std::string_view key) {
    const float t = p.GetFloat(key);
    return t >= 0.0f && t <= DataInGame::kMostSeconds ? t : 0.0f;
}

std::string Trimmed(std::string line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
        line.pop_back();
    return line;
}

}  // namespace

Data::~Data() {
    *alive_ = false;
}

std::string Data::RecordPath(std::string_view nickname, std::int32_t launch) {
    return "Users/" + RestClient::EncodePathSegment(nickname) + "-Data-" + FormatInt(launch) +
           ".json";
}

User Data::Record() {
    User u;
    u.userName = playerName;
    u.userCountry = playerCountry;
    u.userScore = playerScore;
    u.userFirstLogin = firstDate;
    u.userLastLogin = lastDate;
    u.userLevel = playerLevel;
    u.userMergeLevel = playerMergeLevel;
    u.userTimerSave = timerSave;
    u.userTodayTimerSave = todayTimerSave;
    u.countryRegionSave = countryRegion;
    u.totalAdsNumber = totalAdsNumber;
    return u;
}

std::int32_t Data::NextLaunch(std::int32_t stored) {
    return stored == std::numeric_limits<std::int32_t>::max() ? stored : stored + 1;
}

std::string Data::ClockText(float t) {
    std::string text = DataInGame::ClockText(t);
    hour = DataInGame::hour;
    minutes = DataInGame::minutes;
    seconds = DataInGame::seconds;
    return text;
}

void Data::OnCreate() {
    userScore = UserScore::FromProfile();
    std::vector<std::string> lines;
    TableReader config(*this, "textFiles/config", lines);
    std::string link;
    // Without the line the address stays empty, and no request reaches anything.
    firebaseLink = config.Text(kBaseAddressLine, link) ? Trimmed(std::move(link)) : std::string();
    if (RestClient* rest = engine().services().rest) rest->SetBaseAddress(firebaseLink);
}

void Data::OnStart() {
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
    loginNumber = NextLaunch(p.GetInt(s->loginNumber));
    totalAdsNumber = p.GetInt("TotalAdsNumber");
    p.SetInt(s->loginNumber, loginNumber);
    countryRegion = device.Language();
    if (p.GetInt(s->firstStart) != 0) {
        firstDate = p.GetString(s->firstDate);
        todayTimerSave = p.GetString(s->todayTimerSave);
        timerSave = p.GetString(s->timerSave);
        playerName = p.GetString(s->playerName);
        playerCountry = p.GetString(s->country);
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

void Data::Update(float dt) {
    if (!s) return;
    PrefStore& p = prefs();
    total_ += dt;
    timer = static_cast<float>(total_);
    p.SetFloat(s->timer, timer);
    timerSave = ClockText(timer);
    p.SetString(s->timerSave, timerSave);
    today_ += dt;
    timerToday = static_cast<float>(today_);
    p.SetFloat(s->timerToday, timerToday);
    todayTimerSave = ClockText(timerToday);
    p.SetString(s->todayTimerSave, todayTimerSave);
    p.SetString(s->lastDate, lastDate);
}

void Data::OnSubmit() {
    if (!s) return;
    Busy(true);
    if (engine().device().networkReachable) {
        if (nameText && country && !nameText->text.empty() && country->text != kNoCountry) {
            playerName = nameText->text;
            playerCountry = country->text;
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

void Data::NicknameControl() {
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

void Data::PostToDatabase() {
    RestClient* rest = engine().services().rest;
    const std::string body = Record().ToJson();
    const std::string path = RecordPath(playerName, loginNumber);
    if (registering_) {
        // The game begins only once the record is stored: a refused nickname or a lost
        // request would otherwise leave a player who believes they are registered.
        if (!rest) return;
        rest->Put(path, body, [this, alive = alive_](const RestResponse& r) {
            if (*alive) Registered(r);
        });
        return;
    }
    if (rest) rest->Put(path, body);
    prefs().SetString(s->playerName, playerName);
    prefs().SetString(s->country, playerCountry);
    engine().LoadScene(1);
}

void Data::Registered(const RestResponse& r) {
    if (r.ok) {
        prefs().SetString(s->playerName, playerName);
        prefs().SetString(s->country, playerCountry);
        engine().LoadScene(1);
        return;
    }
    // No answer, or a server in trouble, is the connection's fault; any other refusal is the
    // nickname's (one another install owns, or one the server will not take).
    Status(r.status == 0 || r.status >= 500 ? s->internetError : s->usernameUsed);
    Busy(false);
}

void Data::OnGetScore() {
    RetrieveFromDatabase();
}

void Data::RetrieveFromDatabase() {
    RestClient* rest = engine().services().rest;
    if (!rest) return;
    for (int i = 0; i < kScoreRequests; ++i)
        rest->Get(std::string(kLeaderboardPath), [this, alive = alive_](const RestResponse& r) {
            if (!*alive || !r.ok) return;
            const UserAnswer answer = User::Parse(r.body);
            if (answer.answer == User::Answer::Unreadable) return;
            user = answer.user;
            if (answer.answer == User::Answer::Null) {
                Log("Null");
                return;
            }
            // A record without a score counts as 0.
            if (answer.userScoreMissing) user.userScore.assign(1, '0');
            UpdateScore();
        });
}

void Data::UpdateScore() {
    std::int64_t score = 0;
    if (!ParseInt64(user.userScore, score)) return;
    if (score < 500) ScorePostToDatabase();
    if (nameText) nameText->text = "Score: " + user.userScore;
}

void Data::ScorePostToDatabase() {
    RestClient* rest = engine().services().rest;
    if (!rest) return;
    User record = Record();
    record.userScore = "500";
    rest->Put(std::string(kLeaderboardPath), record.ToJson());
}

void Data::Status(const std::string& message) {
    if (statusText) statusText->text = message;
}

void Data::Busy(bool on) {
    if (loadingbar) loadingbar->SetActive(on);
}

}  // namespace qv
