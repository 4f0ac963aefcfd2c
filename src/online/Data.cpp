/*
 * Supplies ProfileSync with this game's profile values, held as statics, and adds the country and
 * the advert count to its flow through overrides. The score exchange is separate: OnGetScore
 * requests the leaderboard record, each readable answer goes into user, and UpdateScore shows its
 * score and may write a record back. Replies check alive_ first, as they can arrive after the
 * scene has gone.
 */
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

// Being static, these outlive the component: a Data made for a later scene finds the values the
// last one left.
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

constexpr std::string_view kLeaderboardPath = "Leaderboard/1.json";

}  // namespace

// Filled by position, so the order must follow the members of Values; two strings swapped would
// still compile. The country and the advert count are left out and handled by the overrides below.
ProfileSync::Values Data::Own() {
    return Values{playerScore,      playerName, firstDate,      lastDate,      playerLevel,
                  playerMergeLevel, timerSave,  todayTimerSave, countryRegion, hour,
                  minutes,          seconds};
}

Data::Data() : ProfileSync(Own()) {}

// Nickname Fox at launch 3 gives Users/Fox-Data-3.json. Only the nickname is encoded, so a slash
// in it cannot add a path level.
std::string Data::RecordPath(std::string_view nickname, std::int32_t launch) {
    return "Users/" + RestClient::EncodePathSegment(nickname) + "-Data-" + FormatInt(launch) +
           ".json";
}

// RecordFrom knows only the shared values, so the two that are Data's own are added afterwards.
User Data::Record() {
    User u = RecordFrom(Own());
    u.userCountry = playerCountry;
    u.totalAdsNumber = totalAdsNumber;
    return u;
}

std::string Data::ClockText(float t) {
    return ClockInto(t, hour, minutes, seconds);
}

void Data::OnCreate() {
    userScore = UserScore::FromProfile();
    // Without the line the address stays empty, and no request reaches anything.
    UseBaseAddress(ReadBaseAddress());
    // The field names the database in use, which a deployment's own address may replace.
    RestClient* rest = engine().services().rest;
    firebaseLink = rest ? rest->BaseAddress() : ReadBaseAddress();
}

User Data::NewRecord() const {
    return Record();
}

std::string Data::PathOf(std::string_view nickname, std::int32_t launch) const {
    return RecordPath(nickname, launch);
}

void Data::ReadLaunch(PrefStore& p) {
    totalAdsNumber = p.GetInt("TotalAdsNumber");
}

void Data::ReadReturning(PrefStore& p) {
    playerCountry = p.GetString(s->country);
}

// A missing country field counts as incomplete. KeepEntry relies on this, as it reads country
// without a null check.
bool Data::EntryComplete() const {
    return ProfileSync::EntryComplete() && country && country->text != kNoCountry;
}

void Data::KeepEntry() {
    playerCountry = country->text;
}

void Data::StoreIdentity(PrefStore& p) {
    ProfileSync::StoreIdentity(p);
    p.SetString(s->country, playerCountry);
}

void Data::OnGetScore() {
    RetrieveFromDatabase();
}

void Data::RetrieveFromDatabase() {
    RestClient* rest = engine().services().rest;
    if (!rest) return;
    // Each answer is handled on its own and overwrites user, so UpdateScore can run up to
    // kScoreRequests times for one tap.
    for (int i = 0; i < kScoreRequests; ++i)
        rest->Get(std::string(kLeaderboardPath), [this, alive = alive_](const RestResponse& r) {
            if (!*alive || !r.ok) return;
            const UserAnswer answer = User::Parse(r.body);
            // An unreadable answer leaves user as it was, while a null one replaces it but stops
            // before the score is used.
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
    // A score that is not a whole number is neither shown nor answered with a write.
    if (!ParseInt64(user.userScore, score)) return;
    // A score of 499 triggers the write, 500 does not. The caption below shows the score that was
    // read, not the 500 being written.
    if (score < 500) ScorePostToDatabase();
    if (nameText) nameText->text = "Score: " + user.userScore;
}

// Writes a fresh record of this player, not the one just read, to the same leaderboard path. No
// callback is given, so the outcome goes unnoticed here.
void Data::ScorePostToDatabase() {
    RestClient* rest = engine().services().rest;
    if (!rest) return;
    User record = Record();
    record.userScore = "500";
    rest->Put(std::string(kLeaderboardPath), record.ToJson());
}

void Data::Register(ComponentRegistry& r) {
    AddProfileFields<Data>(r);
    // Only Data's: the country, the advert count and the score exchange.
    r.AddField<Data>("playerCountry", &Data::playerCountry);
    // Data is named explicitly for the statics: the address of a static member is an ordinary
    // pointer, from which the class cannot be deduced as it is for country below.
    r.AddField<Data>("totalAdsNumber", &Data::totalAdsNumber);
    r.AddField("country", &Data::country);
    r.AddField("userScore", &Data::userScore);
    r.AddField("firebaseLink", &Data::firebaseLink);

    r.AddMethod("OnGetScore", &Data::OnGetScore);
}

}  // namespace qv
