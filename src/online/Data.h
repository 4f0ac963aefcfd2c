#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "online/User.h"
#include "online/UserScore.h"
#include "platform/Component.h"

namespace qv {

class Constants;
class GameObject;
class InputField;
class Text;
struct RestResponse;

// The profile scene's component. A first launch shows the registration screen: a free
// nickname with a country is registered by uploading the profile record, and the game scene
// follows. Every later launch uploads its record at once and goes straight on. While the
// scene is up it keeps the play clocks running.
class Data : public Component {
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

    Constants* s = nullptr;
    Text* statusText = nullptr;
    Text* country = nullptr;  // the country picker's caption
    InputField* nameText = nullptr;
    GameObject* NicknameField = nullptr;
    GameObject* SendField = nullptr;
    GameObject* StatusField = nullptr;
    GameObject* LogoField = nullptr;
    GameObject* loadingbar = nullptr;
    std::int32_t loginNumber = 0;
    std::int32_t firstOnSubmit = 0;
    float timer = 0.0f;
    float timerToday = 0.0f;
    User user;
    UserScore userScore;
    std::string firebaseLink;

    ~Data() override;
    void OnCreate() override;
    void OnStart() override;
    void Update(float dt) override;

    // The send control's action; also called once by a first launch's start.
    void OnSubmit();
    // The score control's action.
    void OnGetScore();

    // A new record from the profile values as they are now.
    static User Record();
    // "Users/" + nickname (one percent-encoded segment) + "-Data-" + launch + ".json".
    static std::string RecordPath(std::string_view nickname, std::int32_t launch);
    // The launch after `stored`; the count stops at the 32-bit limit instead of wrapping.
    static std::int32_t NextLaunch(std::int32_t stored);
    // Hours, minutes and seconds of play as text (1:2:5), the parts left in hour, minutes and
    // seconds.
    static std::string ClockText(float t);

  private:
    void PostToDatabase();
    void NicknameControl();
    void ScorePostToDatabase();
    void UpdateScore();
    void RetrieveFromDatabase();
    // The registration's own answer: only a stored record lets the game begin.
    void Registered(const RestResponse& r);
    void Status(const std::string& message);
    void Busy(bool on);

    // Set at start: no launch has reached the game yet, so the record is a registration.
    bool registering_ = false;
    double total_ = 0.0;
    double today_ = 0.0;
    // Request answers may arrive after the scene has gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qv
