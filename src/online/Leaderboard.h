#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "online/User.h"
#include "platform/Component.h"

namespace qv {

class Constants;
class GameObject;
class InputField;
class Text;
struct RestResponse;

// The older profile component: the same registration and per-launch upload as Data, without a
// country, an advert count or the score exchange, and with its records directly below the
// database's base address. Its profile values are its own.
class Leaderboard : public Component {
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

    Constants* s = nullptr;
    Text* statusText = nullptr;
    InputField* nameText = nullptr;
    GameObject* NicknameField = nullptr;
    GameObject* SendField = nullptr;
    GameObject* StatusField = nullptr;
    GameObject* LogoField = nullptr;
    std::int32_t loginNumber = 0;
    std::int32_t firstOnSubmit = 0;
    float timer = 0.0f;
    float timerToday = 0.0f;
    GameObject* loadingbar = nullptr;
    User user;

    ~Leaderboard() override;
    void OnStart() override;
    void Update(float dt) override;

    // The send control's action; also called once by a first launch's start.
    void OnSubmit();

    // Nickname (one percent-encoded segment) + "-Data-" + launch + ".json".
    static std::string RecordPath(std::string_view nickname, std::int32_t launch);
    // A record from this component's own profile values: no country and no advert count.
    static User Record();

  private:
    void PostToDatabase();
    void NicknameControl();
    void Registered(const RestResponse& r);
    void Status(const std::string& message);
    void Busy(bool on);

    bool registering_ = false;
    double total_ = 0.0;
    double today_ = 0.0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qv
