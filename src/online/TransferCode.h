#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/Component.h"

namespace qv {

class CloudBackup;
class GameObject;
class Text;
struct RestResponse;

// "Move to another device": asks the profile database for a one-time transfer code for this
// install's nickname and shows it grouped ("K7QM-2XPR") with the time it stays valid. The
// player types it on the new device, with the nickname. Says plainly when offline, refused
// or rate-limited; a code is shown only once the database has handed one out. A code is asked
// only once the database holds a copy of this run's game, and the newest copy is sent as soon
// as the code is shown: the new device restores what the database holds.
class TransferCode : public Component {
    QV_COMPONENT(TransferCode)
  public:
    GameObject* panel = nullptr;
    CloudBackup* backup = nullptr;
    Text* codeText = nullptr;
    Text* timeText = nullptr;
    Text* statusText = nullptr;
    std::string code;  // as the database gave it, ungrouped; empty when none is valid
    float secondsLeft = 0.0f;
    bool asking = false;
    bool waitingForBackup = false;

    ~TransferCode() override;
    void Update(float dt) override;

    void Open();
    void Close();
    // Asks for a new code (the previous one stops working).
    void AskCode();

    // "K7QM2XPR" as "K7QM-2XPR".
    static std::string Grouped(std::string_view code);
    // Upper-cased without "-" and spaces; empty unless 8 characters of the code's alphabet
    // (no 0/O, 1/I/L) remain. The database reads a typed code the same way.
    static std::string Normalised(std::string_view typed);
    // "14:59" for whole minutes and seconds.
    static std::string TimeLeft(float seconds);
    // The database's own words from an error answer ({"error": "..."}), else `fallback`.
    static std::string ErrorText(const std::string& body, std::string fallback);

  private:
    void Answered(const RestResponse& r);
    void Show();

    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    int shownSecond_ = -1;
};

}  // namespace qv
