#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "online/User.h"
#include "platform/Component.h"
#include "platform/ComponentRegistry.h"

namespace qv {

class Constants;
class GameObject;
class InputField;
class PrefStore;
class Text;
struct RestResponse;

// What the profile components share: a first launch registers a free nickname by uploading
// its record and only then starts the game scene; every later launch uploads its record at
// once and goes straight on; while the scene is up the play clocks run. Each component keeps
// its own class-wide profile values and says where its records lie and what they hold.
class ProfileSync : public Component {
  public:
    Constants* s = nullptr;
    Text* statusText = nullptr;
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

    ~ProfileSync() override;
    // Reads the database's base address (config line 11) for the REST client.
    void OnCreate() override;
    void OnStart() override;
    void Update(float dt) override;

    // The send control's action; also called once by a first launch's start.
    void OnSubmit();

    // The launch after `stored`; the count stops at the 32-bit limit instead of wrapping.
    static std::int32_t NextLaunch(std::int32_t stored);
    // Whether the profile database takes a request at this path (below its base address):
    // its own path rules decide, so a nickname it cannot hold is refused before any request.
    static bool PathTaken(std::string_view path);
    // Config line 11, trimmed; empty when the config has no such line.
    std::string ReadBaseAddress() const;
    // Hands the configured address to the REST client, unless the host gave it one already.
    void UseBaseAddress(const std::string& configured);

  protected:
    // The component's class-wide profile values.
    struct Values {
        std::string& playerScore;
        std::string& playerName;
        std::string& firstDate;
        std::string& lastDate;
        std::int32_t& playerLevel;
        std::int32_t& playerMergeLevel;
        std::string& timerSave;
        std::string& todayTimerSave;
        std::string& countryRegion;
        std::string& hour;
        std::string& minutes;
        std::string& seconds;
    };
    explicit ProfileSync(Values values) : v_(values) {}

    // A record holding what every component's records share.
    static User RecordFrom(const Values& v);

    // Play time as text (1:2:5), the parts left in hour, minutes and seconds.
    static std::string ClockInto(float t, std::string& hour, std::string& minutes,
                                 std::string& seconds);

    // A new record from the profile values as they are now.
    virtual User NewRecord() const = 0;
    // Where the record of `nickname`'s launch lies.
    virtual std::string PathOf(std::string_view nickname, std::int32_t launch) const = 0;
    // Values read at every launch, before the launch count is stored.
    virtual void ReadLaunch(PrefStore&) {}
    // Values a returning player brings along, read after the nickname.
    virtual void ReadReturning(PrefStore&) {}
    // Whether the registration screen holds all a record needs; the nickname by default.
    virtual bool EntryComplete() const;
    // Takes what the screen holds beyond the nickname.
    virtual void KeepEntry() {}
    // Stores the player's identity once the game may begin; the nickname by default.
    virtual void StoreIdentity(PrefStore& p);

    void Status(const std::string& message);
    void Busy(bool on);
    // A request the database did not carry out: the status says why, and the player may send
    // again.
    void Failed(int status);

    // Request answers may arrive after the scene has gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

  private:
    void PostToDatabase();
    void NicknameControl();
    // The registration's own answer: only a stored record lets the game begin.
    void Registered(const RestResponse& r);
    void Begin();

    Values v_;
    // Set at start: no launch has reached the game yet, so the record is a registration.
    bool registering_ = false;
    // Nicknames whose registration this launch has sent. A record found under one of them
    // may be this install's own, stored when the answer was lost: the record is sent again
    // and the database's ownership rule decides.
    std::set<std::string> sent_;
    double total_ = 0.0;
    double today_ = 0.0;
};

// The fields and the operation every profile component has, registered under P's own name:
// the registry knows concrete types only. P's class-wide profile values are its own.
template <class P>
void AddProfileFields(ComponentRegistry& r) {
    // Class-wide profile values.
    r.AddField<P>("playerScore", &P::playerScore);
    r.AddField<P>("playerName", &P::playerName);
    r.AddField<P>("firstDate", &P::firstDate);
    r.AddField<P>("lastDate", &P::lastDate);
    r.AddField<P>("playerLevel", &P::playerLevel);
    r.AddField<P>("playerMergeLevel", &P::playerMergeLevel);
    r.AddField<P>("timerSave", &P::timerSave);
    r.AddField<P>("todayTimerSave", &P::todayTimerSave);
    r.AddField<P>("countryRegion", &P::countryRegion);
    r.AddField<P>("hour", &P::hour);
    r.AddField<P>("minutes", &P::minutes);
    r.AddField<P>("seconds", &P::seconds);
    // Per instance.
    r.AddField<P>("s", &P::s);
    r.AddField<P>("statusText", &P::statusText);
    r.AddField<P>("nameText", &P::nameText);
    r.AddField<P>("NicknameField", &P::NicknameField);
    r.AddField<P>("SendField", &P::SendField);
    r.AddField<P>("StatusField", &P::StatusField);
    r.AddField<P>("LogoField", &P::LogoField);
    r.AddField<P>("loadingbar", &P::loadingbar);
    r.AddField<P>("loginNumber", &P::loginNumber);
    r.AddField<P>("firstOnSubmit", &P::firstOnSubmit);
    r.AddField<P>("timer", &P::timer);
    r.AddField<P>("timerToday", &P::timerToday);
    r.AddField<P>("user", &P::user);

    r.AddMethod<P>("OnSubmit", &P::OnSubmit);
}

}  // namespace qv
