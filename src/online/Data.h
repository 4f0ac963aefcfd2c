#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "online/ProfileSync.h"
#include "online/UserScore.h"

namespace qv {

class Text;

// The profile scene's component. A first launch shows the registration screen: a free
// nickname with a country is registered by uploading the profile record, and the game scene
// follows. Every later launch uploads its record at once and goes straight on. While the
// scene is up it keeps the play clocks running.
class Data : public ProfileSync {
    QV_COMPONENT(Data)
  public:
    // Profile values, shared by every instance; new records read them.
    static std::string playerScore;
    static std::string playerName;
    static std::string playerCountry;
    static std::string firstDate;
    static std::string lastDate;
    static std::int32_t playerLevel;
    static std::int32_t playerMergeLevel;
    static std::int32_t totalAdsNumber;
    static std::string timerSave;
    static std::string todayTimerSave;
    static std::string countryRegion;
    static std::string hour;
    static std::string minutes;
    static std::string seconds;

    static constexpr std::string_view kNoCountry = "Select Country";
    static constexpr int kScoreRequests = 10;

    // The shared screen fields, the launch count, the play clocks and the last record read
    // are ProfileSync's.
    Text* country = nullptr;  // the country picker's caption
    UserScore userScore;
    std::string firebaseLink;

    Data();
    void OnCreate() override;

    // The score control's action.
    void OnGetScore();

    // A new record from the profile values as they are now.
    static User Record();
    // "Users/" + nickname (one percent-encoded segment) + "-Data-" + launch + ".json".
    static std::string RecordPath(std::string_view nickname, std::int32_t launch);
    // Hours, minutes and seconds of play as text (1:2:5), the parts left in hour, minutes and
    // seconds.
    static std::string ClockText(float t);

  protected:
    // The class-wide values, as the shared flow reads and writes them.
    static Values Own();
    User NewRecord() const override;
    std::string PathOf(std::string_view nickname, std::int32_t launch) const override;
    // The advert count, at every launch.
    void ReadLaunch(PrefStore& p) override;
    // A returning player's country.
    void ReadReturning(PrefStore& p) override;
    // A country must be picked as well as a nickname typed.
    bool EntryComplete() const override;
    void KeepEntry() override;
    // The country is stored beside the nickname.
    void StoreIdentity(PrefStore& p) override;

  private:
    void ScorePostToDatabase();
    void UpdateScore();
    void RetrieveFromDatabase();
};

}  // namespace qv
