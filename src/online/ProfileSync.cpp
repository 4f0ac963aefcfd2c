#include "online/ProfileSync.h"

#include <limits>

#include "PathRules.h"

#include "income/DataInGame.h"
#include "platform/Device.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/InputField.h"
#include "platform/PrefStore.h"
#include "platform/RestClient.h"
#include "platform/Text.h"
#include "state/Constants.h"
#include "state/TableReader.h"

namespace qv {

namespace {

// A saved play time, or 0 for one that cannot be play (negative, not finite, beyond a
// century, or a text).
float SavedSeconds(const PrefStore& p, std::string_view key) {
    const float t = p.GetFloat(key);
    return t >= 0.0f && t <= DataInGame::kMostSeconds ? t : 0.0f;
}

constexpr std::size_t kBaseAddressLine = 11;
constexpr int kTooManyWrites = 429;

std::string Trimmed(std::string line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
        line.pop_back();
    return line;
}

}  // namespace

ProfileSync::~ProfileSync() {
    *alive_ = false;
}

std::int32_t ProfileSync::NextLaunch(std::int32_t stored) {
    return stored == std::numeric_limits<std::int32_t>::max() ? stored : stored + 1;
}

bool ProfileSync::PathTaken(std::string_view path) {
    using db::PathRules;
    std::string target(1, '/');
    target += path;
    return PathRules::ParseTarget(target).outcome == PathRules::Parsed::Outcome::Ok;
}

std::string ProfileSync::ReadBaseAddress() const {
    std::vector<std::string> lines;
    TableReader config(*this, "textFiles/config", lines);
    std::string link;
    return config.Text(kBaseAddressLine, link) ? Trimmed(std::move(link)) : std::string();
}

void ProfileSync::OnCreate() {
    UseBaseAddress(ReadBaseAddress());
}

void ProfileSync::UseBaseAddress(const std::string& configured) {
    RestClient* rest = engine().services().rest;
    if (!rest) return;
    // A deployment that names its database (the web page does) wins over the config's, and so
    // does an address the host already set. Without any, no request reaches anything.
    if (!rest->DeployedAddress().empty()) {
        rest->SetBaseAddress(rest->DeployedAddress());
    } else if (rest->BaseAddress().empty()) {
        rest->SetBaseAddress(configured);
    }
}

User ProfileSync::RecordFrom(const Values& v) {
    User u;
    u.userName = v.playerName;
    u.userScore = v.playerScore;
    u.userFirstLogin = v.firstDate;
    u.userLastLogin = v.lastDate;
    u.userLevel = v.playerLevel;
    u.userMergeLevel = v.playerMergeLevel;
    u.userTimerSave = v.timerSave;
    u.userTodayTimerSave = v.todayTimerSave;
    u.countryRegionSave = v.countryRegion;
    return u;
}

std::string ProfileSync::ClockInto(float t, std::string& hour, std::string& minutes,
                                   std::string& seconds) {
    std::string text = DataInGame::ClockText(t);
    hour = DataInGame::hour;
    minutes = DataInGame::minutes;
    seconds = DataInGame::seconds;
    return text;
}

void ProfileSync::OnStart() {
    if (!s) return;
    PrefStore& p = prefs();
    Device& device = engine().device();
    device.LockPortrait();
    timer = SavedSeconds(p, s->timer);
    timerToday = SavedSeconds(p, s->timerToday);
    total_ = timer;
    v_.playerLevel = p.GetInt(s->level);
    v_.playerMergeLevel = p.GetInt(s->upgradeLevel);
    v_.lastDate = device.Now().ToText();
    v_.playerScore = p.GetString(s->money);
    loginNumber = NextLaunch(p.GetInt(s->loginNumber));
    ReadLaunch(p);
    p.SetInt(s->loginNumber, loginNumber);
    v_.countryRegion = device.Language();
    if (p.GetInt(s->firstStart) != 0) {
        v_.firstDate = p.GetString(s->firstDate);
        v_.todayTimerSave = p.GetString(s->todayTimerSave);
        v_.timerSave = p.GetString(s->timerSave);
        v_.playerName = p.GetString(s->playerName);
        ReadReturning(p);
        PostToDatabase();
    } else {
        registering_ = true;
        for (GameObject* o : {LogoField, NicknameField, StatusField, SendField})
            if (o) o->SetActive(true);
        v_.firstDate = device.Now().ToText();
        p.SetString(s->firstDate, v_.firstDate);
        OnSubmit();
    }
    p.SetFloat(s->timerToday, 0.0f);
    p.SetString(s->todayTimerSave, "");
    timerToday = 0.0f;
    today_ = 0.0;
    v_.todayTimerSave.clear();
}

void ProfileSync::Update(float dt) {
    if (!s) return;
    PrefStore& p = prefs();
    total_ += dt;
    timer = static_cast<float>(total_);
    p.SetFloat(s->timer, timer);
    v_.timerSave = ClockInto(timer, v_.hour, v_.minutes, v_.seconds);
    p.SetString(s->timerSave, v_.timerSave);
    today_ += dt;
    timerToday = static_cast<float>(today_);
    p.SetFloat(s->timerToday, timerToday);
    v_.todayTimerSave = ClockInto(timerToday, v_.hour, v_.minutes, v_.seconds);
    p.SetString(s->todayTimerSave, v_.todayTimerSave);
    p.SetString(s->lastDate, v_.lastDate);
}

bool ProfileSync::EntryComplete() const {
    return nameText && !nameText->text.empty();
}

void ProfileSync::StoreIdentity(PrefStore& p) {
    p.SetString(s->playerName, v_.playerName);
}

void ProfileSync::OnSubmit() {
    if (!s) return;
    Busy(true);
    if (engine().device().networkReachable) {
        if (!EntryComplete()) {
            Status(s->usernameEmpty);
            Busy(false);
        } else if (!PathTaken(PathOf(nameText->text, loginNumber))) {
            // The database would refuse the request, so none is made.
            Status(s->usernameCharacters);
            Busy(false);
        } else {
            v_.playerName = nameText->text;
            KeepEntry();
            NicknameControl();
        }
    } else {
        Status(s->internetError);
        Busy(false);
        if (firstOnSubmit == 0) Status(s->username);
    }
    firstOnSubmit = 1;
}

void ProfileSync::NicknameControl() {
    RestClient* rest = engine().services().rest;
    if (!rest) return Failed(0);
    // The last send's reason no longer holds while this one is open.
    Status("");
    const std::string path = PathOf(nameText->text, loginNumber);
    rest->Get(path, [this, alive = alive_, nickname = v_.playerName](const RestResponse& r) {
        if (!*alive) return;
        if (!r.ok) return Failed(r.status);
        const UserAnswer answer = User::Parse(r.body);
        // Not a record: whatever answered is not the database.
        if (answer.answer == User::Answer::Unreadable) return Failed(0);
        user = answer.user;
        if (answer.answer == User::Answer::Null || sent_.contains(nickname)) {
            PostToDatabase();
            return;
        }
        Status(s->usernameUsed);
        Busy(false);
    });
}

void ProfileSync::PostToDatabase() {
    RestClient* rest = engine().services().rest;
    const std::string body = NewRecord().ToJson();
    const std::string path = PathOf(v_.playerName, loginNumber);
    if (registering_) {
        // The game begins only once the record is stored: a refused nickname or a lost
        // request would otherwise leave a player who believes they are registered.
        if (!rest) return;
        sent_.insert(v_.playerName);
        rest->Put(path, body, [this, alive = alive_](const RestResponse& r) {
            if (*alive) Registered(r);
        });
        return;
    }
    if (rest) rest->Put(path, body);
    Begin();
}

void ProfileSync::Registered(const RestResponse& r) {
    if (r.ok) {
        Begin();
        return;
    }
    // No answer, a server in trouble or the write limit: the player may send again. Any other
    // refusal is the nickname's: one another install owns, or one the server will not take.
    if (r.status == 0 || r.status >= 500 || r.status == kTooManyWrites) return Failed(r.status);
    Status(s->usernameUsed);
    Busy(false);
}

void ProfileSync::Failed(int status) {
    // The write limit is a wait, not a verdict; no answer, an error or an answer that is not
    // the database's are the connection's fault.
    Status(status == kTooManyWrites ? s->tooManyAttempts : s->internetError);
    Busy(false);
}

void ProfileSync::Begin() {
    StoreIdentity(prefs());
    engine().LoadScene(1);
}

void ProfileSync::Status(const std::string& message) {
    if (statusText) statusText->text = message;
}

void ProfileSync::Busy(bool on) {
    if (loadingbar) loadingbar->SetActive(on);
}

}  // namespace qv
