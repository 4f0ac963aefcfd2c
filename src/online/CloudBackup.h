#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Component.h"

namespace qv {

class GameObject;
class RestClient;
class Text;
struct RestResponse;

// Keeps a copy of a registered player's whole save in the profile database, at the private
// path of their nickname: on leaving and at most once a minute while playing, and only when
// the save changed since the last copy the database took. A failed upload is tried again
// later, waiting longer each time (up to ten minutes); nothing is shown as backed up that the
// database did not confirm. When the database refuses this install (the nickname moved to
// another device), the player is told once and no more uploads are made.
class CloudBackup : public Component {
    QV_COMPONENT(CloudBackup)
  public:
    static constexpr double kInterval = 60.0;
    static constexpr double kLongestWait = 600.0;
    static constexpr std::size_t kMaxBody = 64 * 1024;

    GameObject* notice = nullptr;  // shown once when the database refuses this install
    Text* noticeText = nullptr;
    Text* statusText = nullptr;  // a line of the settings panel
    std::string status;
    bool refused = false;
    std::int32_t uploads = 0;   // copies the database confirmed this run
    std::int32_t failures = 0;  // in a row

    ~CloudBackup() override;
    void OnStart() override;
    void Update(float dt) override;
    void OnLeave() override;

    // Hides the refusal's notice for good.
    void Dismiss();
    // An upload now, if the save changed (the settings panel's line, a test).
    void BackUpNow();
    bool Uploading() const { return inFlight_; }

    // "Private/" + nickname (one percent-encoded segment) + "/save.json".
    static std::string SavePath(std::string_view nickname);
    // The upload's body: the store text and the time in whole seconds.
    static std::string Body(const std::string& storeText, std::int64_t savedAt);

  private:
    struct Copy {
        std::string path, body, text;
    };
    struct Queued {
        Copy copy;
        bool waiting = false;
    };
    // Outlives the component: a copy queued on leaving still goes once the one before is
    // answered. The client outlives every scene.
    static void Send(RestClient& rest, Copy copy, CloudBackup* self, std::shared_ptr<bool> alive,
                     std::shared_ptr<Queued> queued);
    bool Registered() const;
    void Upload();
    void Answered(const RestResponse& r, const std::string& sent);
    void Refuse();
    void Status(std::string s);

    double clock_ = 0.0;
    double nextTry_ = 0.0;
    bool inFlight_ = false;
    std::string lastSent_;     // the store text the database holds, as far as this run knows
    std::string lastRefused_;  // a text the database would not take as it is
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::shared_ptr<Queued> queued_ = std::make_shared<Queued>();
};

}  // namespace qv
