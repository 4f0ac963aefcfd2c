/*
 * Drives the panel that gets a one-time code for this install's nickname. AskCode makes its checks
 * and posts the request; Answered turns the reply into a code, a time and a status; Show paints
 * the code and time. If no backup upload has been counted yet, AskCode starts one and stops, and
 * Update calls it again once an upload has landed. Update also runs the countdown and drops the
 * code at zero. Throughout, an empty `code` means there is none to show.
 */
#include "online/TransferCode.h"

#include <nlohmann/json.hpp>

#include <cmath>

#include "PrivatePaths.h"

#include "online/CloudBackup.h"
#include "online/SaveSnapshot.h"
#include "platform/ComponentRegistry.h"
#include "platform/Device.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/PrefStore.h"
#include "platform/RestClient.h"
#include "platform/Text.h"

namespace qv {

namespace {

constexpr const char* kNoCode = "----";

std::string AskPath(std::string_view nickname) {
    return "Private/" + RestClient::EncodePathSegment(nickname) + "/transfer.json";
}

}  // namespace

// The request's callback holds its own reference to this flag, so an answer that arrives after
// destruction reads false and leaves the dead component alone.
TransferCode::~TransferCode() {
    *alive_ = false;
}

std::string TransferCode::Grouped(std::string_view c) {
    if (c.size() != 8) return std::string(c);
    return std::string(c.substr(0, 4)) + "-" + std::string(c.substr(4));
}

std::string TransferCode::Normalised(std::string_view typed) {
    return db::NormaliseTransferCode(typed);
}

std::string TransferCode::TimeLeft(float seconds) {
    // Rounds up, so "0:00" appears only when nothing is left: 0.3 gives "0:01" and 59.2 gives
    // "1:00". A negative time counts as zero.
    const int s = std::max(0, static_cast<int>(std::ceil(seconds)));
    const int m = s / 60, r = s % 60;
    return std::to_string(m) + (r < 10 ? ":0" : ":") + std::to_string(r);
}

std::string TransferCode::ErrorText(const std::string& body, std::string fallback) {
    // Exceptions are off: a body that is not JSON parses to a discarded value, which is not an
    // object, and so ends in the fallback.
    const auto j = nlohmann::json::parse(body, nullptr, false);
    if (j.is_object() && j.contains("error") && j["error"].is_string()) {
        std::string text = j["error"].get<std::string>();
        if (!text.empty() && text.size() <= 120) return text;
    }
    return fallback;
}

void TransferCode::Open() {
    if (panel) panel->SetActive(true);
    // A code still valid is shown again rather than replaced.
    if (code.empty()) AskCode();
}

void TransferCode::Close() {
    // Only hides the panel. The code and its time stay, so Open can show the same code again.
    if (panel) panel->SetActive(false);
}

void TransferCode::AskCode() {
    // Stays set until Answered runs, so a second tap cannot replace the code that the first
    // request is about to bring.
    if (asking) return;
    const PrefStore& p = prefs();
    const std::string nickname = p.GetString("playerName");
    auto say = [this](const char* s) {
        if (statusText) statusText->text = s;
    };
    if (nickname.empty() || p.GetInt("FirstStart") == 0)
        return say("Register a nickname first: the code moves it");
    if (p.GetInt(SaveSnapshot::kRefused) != 0)
        return say("This game already moved to another device");
    RestClient* rest = engine().services().rest;
    if (!rest || !engine().device().networkReachable)
        return say("You are offline. Connect to the internet to get a code.");
    // Moving a nickname whose game the database does not hold would leave the new device with
    // nothing: a copy first.
    if (backup && backup->uploads == 0) {
        // Update watches this flag and runs AskCode again from the top, so the nickname, refusal
        // and network checks are repeated after the wait.
        waitingForBackup = true;
        backup->BackUpNow();
        return say("Backing up your game first...");
    }
    asking = true;
    say("Asking for a code...");
    rest->Post(AskPath(nickname), "{}", [this, alive = alive_](const RestResponse& r) {
        if (*alive) Answered(r);
    });
}

void TransferCode::Answered(const RestResponse& r) {
    // Cleared on success and failure alike; otherwise AskCode would return early from then on.
    asking = false;
    // Asking replaces the code before, or may have when the answer was lost: only a code the
    // answer carries is shown.
    code.clear();
    std::string status;
    if (r.ok) {
        const auto j = nlohmann::json::parse(r.body, nullptr, false);
        // The && chain checks each type before a value is converted, since converting the wrong
        // type throws. A negative integer passes here, hence the floor of 0 below.
        const bool good = j.is_object() && j.contains("code") && j["code"].is_string() &&
                          j.contains("expiresIn") && j["expiresIn"].is_number_integer() &&
                          !Normalised(j["code"].get<std::string>()).empty();
        if (good) {
            code = Normalised(j["code"].get<std::string>());
            secondsLeft = static_cast<float>(std::max<std::int64_t>(0, j["expiresIn"]));
            status =
                "On the new device, tap \"I have a code\" and type this code with your "
                "nickname. It works once.";
            if (backup) backup->BackUpNow();
        } else {
            status = "The server's answer was not a code. Try again later.";
        }
    } else if (r.status == 0) {
        status = "Cannot reach the server. Check the internet connection and try again.";
    } else if (r.status == 403) {
        status = "The server refused: this device no longer owns the nickname.";
    } else if (r.status == 429) {
        // Of the failures, only this one shows the server's own words.
        status = ErrorText(r.body, "Too many requests. Try again in a few minutes.");
    } else {
        status = "The server could not make a code right now. Try again later.";
    }
    if (statusText) statusText->text = status;
    // No time left rounds up to -1, so Show repaints even if the new code starts on the second
    // last shown.
    shownSecond_ = -1;
    Show();
}

void TransferCode::Update(float dt) {
    if (waitingForBackup && backup) {
        if (backup->uploads > 0) {
            waitingForBackup = false;
            AskCode();
        } else if (!backup->Uploading()) {
            // The upload ended without success. Nothing asks again by itself: the player has to
            // open the panel or ask once more.
            waitingForBackup = false;
            if (statusText)
                statusText->text =
                    "Your game could not be backed up, so no code was asked. Check the internet "
                    "connection and try again.";
        }
    }
    if (code.empty()) return;
    secondsLeft = std::max(0.0f, secondsLeft - dt);
    if (secondsLeft <= 0.0f) {
        code.clear();
        if (statusText) statusText->text = "The code has expired. Ask for a new one.";
    }
    Show();
}

void TransferCode::Show() {
    const int second = static_cast<int>(std::ceil(secondsLeft));
    // Update comes here on each step while a code is valid, but the texts change only with the
    // rounded-up second: 12.9 and 12.1 both give 13. An empty code skips this shortcut, so the
    // dashes replace an expired code at once.
    if (second == shownSecond_ && !code.empty()) return;
    shownSecond_ = second;
    if (codeText) codeText->text = code.empty() ? kNoCode : Grouped(code);
    if (timeText) timeText->text = code.empty() ? "" : "Valid for " + TimeLeft(secondsLeft);
}

void TransferCode::Register(ComponentRegistry& r) {
    r.AddField("panel", &TransferCode::panel);
    r.AddField("backup", &TransferCode::backup);
    r.AddField("codeText", &TransferCode::codeText);
    r.AddField("timeText", &TransferCode::timeText);
    r.AddField("statusText", &TransferCode::statusText);
    r.AddField("code", &TransferCode::code);
    r.AddField("secondsLeft", &TransferCode::secondsLeft);
    r.AddField("asking", &TransferCode::asking);
    r.AddField("waitingForBackup", &TransferCode::waitingForBackup);
    r.AddMethod<TransferCode>("Open", &TransferCode::Open);
    r.AddMethod<TransferCode>("Close", &TransferCode::Close);
    r.AddMethod<TransferCode>("AskCode", &TransferCode::AskCode);
}

}  // namespace qv
