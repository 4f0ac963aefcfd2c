/*
 * Turns a typed code into a save offered to ConflictChoice, by one of two routes. Redeem passes a
 * save code straight to OfferCode; anything else is posted as a transfer code with its nickname,
 * then Redeemed fetches the backup and Downloaded checks it before Offer. Redeem sets working and
 * Done clears it, so a new failure path must end in Done or the screen stays busy. Each callback
 * copies alive_ and does nothing once the component is destroyed.
 */
#include "online/CodeRedeem.h"

#include <nlohmann/json.hpp>

#include "online/CloudBackup.h"
#include "online/ConflictChoice.h"
#include "online/SaveCode.h"
#include "online/SaveSnapshot.h"
#include "online/TransferCode.h"
#include "platform/ComponentRegistry.h"
#include "platform/Device.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/InputField.h"
#include "platform/InstallSecret.h"
#include "platform/PrefStore.h"
#include "platform/RestClient.h"
#include "platform/Text.h"

namespace qv {

namespace {
constexpr const char* kOffline = "You are offline. Connect to the internet to use a transfer code.";
constexpr const char* kNoAnswer = "Cannot reach the server. Check the internet connection.";
constexpr const char* kWrong = "This code is wrong or has expired";
}  // namespace

CodeRedeem::~CodeRedeem() {
    *alive_ = false;
}

void CodeRedeem::Open() {
    if (panel) panel->SetActive(true);
}

void CodeRedeem::Close() {
    if (panel) panel->SetActive(false);
}

// Ends an attempt: only after this does Redeem accept another tap.
void CodeRedeem::Done(const std::string& status) {
    working = false;
    if (loadingbar) loadingbar->SetActive(false);
    if (statusText) statusText->text = status;
}

void CodeRedeem::Redeem() {
    // A second tap while a request is under way is ignored, so one code is not posted twice.
    if (working || !codeField) return;
    const std::string typed = codeField->text;
    working = true;
    if (loadingbar) loadingbar->SetActive(true);
    if (statusText) statusText->text = "";
    // Tested before the nickname and network checks, since a save code needs neither.
    if (SaveCode::Looks(typed)) {
        if (!conflict) return Done("Save codes cannot be read here");
        conflict->OfferCode(typed, [this, alive = alive_](const std::string& why) {
            if (*alive) Done(why);
        });
        return;
    }
    const std::string code = TransferCode::Normalised(typed);
    const std::string nickname = nameField ? nameField->text : std::string();
    // An empty result from Normalised stands for text that is not a transfer code. Typing mistakes
    // are reported before the connection is looked at, so they show offline too.
    if (code.empty()) return Done("A transfer code has 8 letters and digits, like K7QM-2XPR");
    if (nickname.empty()) return Done("Type the nickname of the game you are moving");
    RestClient* rest = engine().services().rest;
    if (!rest || !engine().device().networkReachable) return Done(kOffline);
    // The database seals the nickname to this install's secret: make sure there is one.
    if (InstallSecret::Get(prefs()).empty()) return Done("This device cannot make its key");
    // The replace handler keeps malformed UTF-8 in the typed nickname from throwing here.
    nlohmann::json body{{"nickname", nickname}, {"code", TransferCode::Grouped(code)}};
    rest->Post("Transfer.json", body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
               [this, alive = alive_, nickname](const RestResponse& r) {
                   if (*alive) Redeemed(r, nickname);
               });
}

void CodeRedeem::Redeemed(const RestResponse& r, const std::string& nickname) {
    if (!r.ok) {
        // Status 0 means that no answer came, as opposed to an answer that refuses the code.
        if (r.status == 0) return Done(kNoAnswer);
        if (r.status == 403 || r.status == 429)
            return Done(TransferCode::ErrorText(r.body, r.status == 403 ? kWrong
                                                                        : "Too many attempts; "
                                                                          "try again later"));
        return Done("The server could not take the code right now. Try again later.");
    }
    // Done is not called yet, so working and the loading bar stay on through the second request.
    if (statusText) statusText->text = "Downloading your game...";
    RestClient* rest = engine().services().rest;
    if (!rest) return Done(kNoAnswer);
    // The same path that CloudBackup uploads to, built by the same function so that the encoding
    // of the nickname matches.
    rest->Get(CloudBackup::SavePath(nickname), [this, alive = alive_](const RestResponse& a) {
        if (*alive) Downloaded(a);
    });
}

void CodeRedeem::Downloaded(const RestResponse& r) {
    if (!r.ok)
        return Done(r.status == 0 ? kNoAnswer : "The backup could not be downloaded. Try again.");
    // With exceptions off, unreadable text gives a discarded value, which is not null and so ends
    // as damaged below. A literal null is the answer for a path that holds nothing.
    const auto j = nlohmann::json::parse(r.body, nullptr, false);
    if (j.is_null()) return Done("The nickname is yours now, but it has no backup yet.");
    PrefMap values;
    std::string why;
    // The order matters: each test guards the next, and get would throw on a store that is not a
    // string. The parsed values serve only as a check; the text itself is handed on.
    if (!j.is_object() || !j.contains("store") || !j["store"].is_string() ||
        !SaveSnapshot::Parse(j["store"].get<std::string>(), values, why))
        return Done("The backup on the server is damaged and was not restored.");
    // The busy state ends before Offer, which may open the choice panel or load another scene.
    Done("");
    if (conflict) conflict->Offer(j["store"].get<std::string>());
}

void CodeRedeem::Register(ComponentRegistry& r) {
    r.AddField("panel", &CodeRedeem::panel);
    r.AddField("codeField", &CodeRedeem::codeField);
    r.AddField("nameField", &CodeRedeem::nameField);
    r.AddField("statusText", &CodeRedeem::statusText);
    r.AddField("loadingbar", &CodeRedeem::loadingbar);
    r.AddField("conflict", &CodeRedeem::conflict);
    r.AddField("working", &CodeRedeem::working);
    r.AddMethod<CodeRedeem>("Open", &CodeRedeem::Open);
    r.AddMethod<CodeRedeem>("Close", &CodeRedeem::Close);
    r.AddMethod<CodeRedeem>("Redeem", &CodeRedeem::Redeem);
}

}  // namespace qv
