/*
 * Uploads the whole preference store as one JSON body, with a single PUT under way at a time.
 * Update, OnLeave and BackUpNow all lead to Upload, which skips a text already confirmed or
 * refused and hands a Copy to Send. The reply goes to Answered, which records the success, stops
 * on a 403 or sets the next try. The reply callbacks share alive_ and queued_ with the component,
 * so a waiting copy can still go out after the component is gone. A flag in the preferences
 * carries the refusal over to later starts.
 */
#include "online/CloudBackup.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "online/SaveSnapshot.h"
#include "platform/ComponentRegistry.h"
#include "platform/Device.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/PrefStore.h"
#include "platform/RestClient.h"
#include "platform/Text.h"

namespace qv {

namespace {

// HTTP 403, the answer that ends uploads. SaveSnapshot::kRefused is something else: the preference
// key that remembers it.
constexpr int kRefused = 403;
constexpr const char* kMovedNotice =
    "This game now belongs to another device: its nickname moved there. Progress here is "
    "kept on this device only and is no longer backed up online.";

}  // namespace

// Reply callbacks hold this flag too and test it before touching the component, so clearing it
// keeps them from using a destroyed object.
CloudBackup::~CloudBackup() {
    *alive_ = false;
}

std::string CloudBackup::SavePath(std::string_view nickname) {
    return "Private/" + RestClient::EncodePathSegment(nickname) + "/save.json";
}

// A time before 1970 is stored as 0. The replace handler swaps malformed UTF-8 for a replacement
// character, where the default one would throw and lose the upload.
std::string CloudBackup::Body(const std::string& storeText, std::int64_t savedAt) {
    nlohmann::ordered_json j;
    j["store"] = storeText;
    j["savedAt"] = std::max<std::int64_t>(0, savedAt);
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// The nickname is part of the upload's path, so an empty one must count as not registered.
bool CloudBackup::Registered() const {
    const PrefStore& p = prefs();
    return p.GetInt("FirstStart") != 0 && !p.GetString("playerName").empty();
}

void CloudBackup::OnStart() {
    PrefStore& p = prefs();
    SaveSnapshot::ExpireKeptAside(p, engine().device().Now().UnixSeconds());
    // 0 means not refused, 1 refused with the notice still to be dismissed, 2 refused and
    // dismissed. Both nonzero values block uploads.
    const std::int32_t flag = p.GetInt(SaveSnapshot::kRefused);
    if (flag != 0) {
        refused = true;
        Status("Not backed up online: the game moved to another device");
        // Told once: a notice not yet dismissed shows again.
        if (flag == 1) Refuse();
        return;
    }
    // The first copy goes a little after the start, once the launch's own writes are in.
    nextTry_ = 5.0;
    Status(Registered() ? "Backup: waiting for the first copy" : "Backup starts once registered");
}

void CloudBackup::Update(float dt) {
    clock_ += dt;
    if (refused || inFlight_ || clock_ < nextTry_) return;
    Upload();
}

// Ignores nextTry_, so even a long wait after failures does not hold back the copy made on
// leaving.
void CloudBackup::OnLeave() {
    if (!refused) Upload();
}

void CloudBackup::BackUpNow() {
    if (!refused) Upload();
}

void CloudBackup::Upload() {
    // Moved on before the early returns below: an unregistered player or an unchanged save costs
    // one check a minute, not one every frame.
    nextTry_ = clock_ + kInterval;
    RestClient* rest = engine().services().rest;
    if (!rest || !Registered()) return;
    std::string text = SaveSnapshot::StoreText(prefs());
    // The store text is compared, not the body: the body carries the time and would differ at
    // nearly every try.
    if (text == lastSent_ || text == lastRefused_) return;
    const std::string body =
        Body(text, static_cast<std::int64_t>(engine().device().Now().UnixSeconds()));
    // Measured on the finished body, since JSON escaping of quotes and backslashes makes it longer
    // than the store text.
    if (body.size() > kMaxBody) {
        // The database would refuse it; the save itself is safe on the device.
        lastRefused_ = text;
        Status("Not backed up: the save is too large");
        engine().log().Write("CloudBackup: the save is " + std::to_string(body.size()) +
                             " bytes, over the backup's limit");
        return;
    }
    Copy copy{SavePath(prefs().GetString("playerName")), body, std::move(text)};
    // There is one waiting place: a third copy overwrites the second, so the newest text is the
    // one that goes next.
    if (inFlight_) {
        // One copy at a time, so that an older one never lands after a newer: this one goes
        // when the one under way is answered, even if the scene has gone by then (leaving).
        queued_->copy = std::move(copy);
        queued_->waiting = true;
        return;
    }
    // Set before Send: if Put answered before returning, setting it afterwards would leave it
    // stuck at true and stop all later uploads.
    inFlight_ = true;
    Send(*rest, std::move(copy), this, alive_, queued_);
}

void CloudBackup::Send(RestClient& rest, Copy copy, CloudBackup* self, std::shared_ptr<bool> alive,
                       std::shared_ptr<Queued> queued) {
    const std::string path = copy.path;
    const std::string body = copy.body;
    rest.Put(path, body,
             [&rest, self, alive, queued, text = std::move(copy.text)](const RestResponse& r) {
                 // Answered clears inFlight_, so it has to run before the queued copy sets it
                 // again below. With the component gone both steps are skipped, but the queued
                 // copy is still sent.
                 if (*alive) self->Answered(r, text);
                 if (!queued->waiting) return;
                 // Cleared before the next Send, or that copy's own answer would send it once
                 // more.
                 queued->waiting = false;
                 // A refused install sends nothing more.
                 if (r.status == kRefused) return;
                 if (*alive) self->inFlight_ = true;
                 Send(rest, std::move(queued->copy), self, alive, queued);
             });
}

void CloudBackup::Answered(const RestResponse& r, const std::string& sent) {
    inFlight_ = false;
    if (r.ok) {
        lastSent_ = sent;
        ++uploads;
        failures = 0;
        Status("Backed up online");
        return;
    }
    if (r.status == kRefused) return Refuse();
    // Not counted as a failure: nextTry_ keeps the ordinary minute set by Upload, and a changed
    // save is tried then.
    if (r.status == 400 || r.status == 413) {
        // The same text would be refused again: wait for the save to change.
        lastRefused_ = sent;
        Status("Not backed up: the server would not take this save");
        engine().log().Write("CloudBackup: the database refused the save with " +
                             std::to_string(r.status));
        return;
    }
    // No answer, the write limit or a server in trouble: later, waiting longer each time.
    ++failures;
    // Failures 1 to 4 wait 60, 120, 240 and 480 seconds. The fifth gives 60 * 16 = 960, cut to
    // 600. Capping the shift at 4 keeps it in range however long the failures go on.
    const double wait = std::min(kLongestWait, kInterval * (1 << std::min(failures - 1, 4)));
    nextTry_ = clock_ + wait;
    Status(r.status == 0 ? "Not backed up yet: no connection" : "Not backed up yet: will retry");
}

void CloudBackup::Refuse() {
    refused = true;
    Status("Not backed up online: the game moved to another device");
    PrefStore& p = prefs();
    // A dismissed notice stays hidden, though refused is already set above and uploads stop all
    // the same.
    if (p.GetInt(SaveSnapshot::kRefused) == 2) return;
    p.SetInt(SaveSnapshot::kRefused, 1);
    if (noticeText) noticeText->text = kMovedNotice;
    if (notice) notice->SetActive(true);
}

void CloudBackup::Dismiss() {
    if (notice) notice->SetActive(false);
    // Written only after a real refusal, because OnStart takes any nonzero value as one and would
    // stop the backups.
    if (refused) prefs().SetInt(SaveSnapshot::kRefused, 2);
}

void CloudBackup::Status(std::string s) {
    status = std::move(s);
    if (statusText) statusText->text = status;
}

void CloudBackup::Register(ComponentRegistry& r) {
    r.AddField("notice", &CloudBackup::notice);
    r.AddField("noticeText", &CloudBackup::noticeText);
    r.AddField("statusText", &CloudBackup::statusText);
    r.AddField("status", &CloudBackup::status);
    r.AddField("refused", &CloudBackup::refused);
    r.AddField("uploads", &CloudBackup::uploads);
    r.AddField("failures", &CloudBackup::failures);
    r.AddMethod<CloudBackup>("Dismiss", &CloudBackup::Dismiss);
    r.AddMethod<CloudBackup>("BackUpNow", &CloudBackup::BackUpNow);
}

}  // namespace qv
