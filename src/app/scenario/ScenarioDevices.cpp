#include "app/scenario/ScenarioPlay.h"

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <system_error>

#include "platform/Component.h"
#include "platform/ComponentRegistry.h"
#include "platform/DateTime.h"
#include "platform/PrefStore.h"

namespace qv::scenario {

namespace fs = std::filesystem;

bool RemoveStoreFiles(const std::string& path, std::string& problem) {
    for (const std::string& p : {path, path + ".bak", path + ".tmp"}) {
        std::error_code ec;
        // fs::remove would take an empty folder too; a store is never one.
        if (fs::is_directory(fs::symlink_status(p, ec))) {
            problem = "the store " + p + " is a folder";
            return false;
        }
        fs::remove(p, ec);
        if (ec && ec != std::errc::no_such_file_or_directory) {
            problem = "cannot delete " + p + ": " + ec.message();
            return false;
        }
    }
    return true;
}

// Another device: the app on this one is left and closed (its store saved), and the next
// scene starts the app on the named one, with a store of its own (fresh the first time).
// The database and the clipboard are the same for every device, and so is the time: the
// new device's clock shows what the last one's did.
int Play::SwitchDevice(const std::string& name) {
    const DateTime now = host_->device().Now();
    if (started_) host_->Quit();
    started_ = false;
    auto [it, fresh] = devices_.try_emplace(name, storePath_ + ".device-" + name);
    std::string problem;
    if (fresh && !RemoveStoreFiles(it->second, problem)) return Bad(problem);
    MakeHost(it->second);
    host_->device().SetClock(now);
    return ScenarioRunner::kPassed;
}

int Play::Clipboard(const Json& a) {
    std::string& text = backend_->clipboard.text;
    if (a.is_string()) {
        text = WithRemembered(a.get<std::string>());
        return ScenarioRunner::kPassed;
    }
    const auto at = static_cast<std::size_t>(*AsInt64(a["change"]));
    if (at >= text.size()) return Bad("clipboard: no character " + std::to_string(at));
    // Another character of the save code's own alphabet, so only the content is wrong.
    text[at] = text[at] == 'A' ? 'B' : 'A';
    return ScenarioRunner::kPassed;
}

int Play::Remember(const Json& a) {
    Component* c = nullptr;
    Value v;
    if (const int status = ReadField(a, c, v); status != ScenarioRunner::kPassed) return status;
    const Json j = ToJson(v);
    remembered_[a["as"].get<std::string>()] = j.is_string() ? j.get<std::string>() : DumpLine(j);
    return ScenarioRunner::kPassed;
}

// "{name}" in a typed text stands for what was remembered under that name.
std::string Play::WithRemembered(std::string text) const {
    for (const auto& [name, value] : remembered_) {
        const std::string mark = "{" + name + "}";
        for (std::size_t at = text.find(mark); at != std::string::npos;
             at = text.find(mark, at + value.size()))
            text.replace(at, mark.size(), value);
    }
    return text;
}

// Every key of this device's store against the other device's saved store, but the
// install's own secret and the keys named.
int Play::StoreLike(const Json& a) {
    auto it = devices_.find(a["device"].get<std::string>());
    if (it == devices_.end()) return Bad("no device " + Quote(a["device"].get<std::string>()));
    PrefStore other(it->second);
    if (!other.Load()) return Bad("the store of " + Quote(it->first) + " cannot be read");
    std::vector<std::string> except = {"installSecret"};
    if (a.contains("except"))
        for (const auto& k : a["except"]) except.push_back(k.get<std::string>());
    const auto skip = [&except](const std::string& k) {
        return std::find(except.begin(), except.end(), k) != except.end();
    };
    Json mine = Json::object(), theirs = Json::object();
    for (const auto& [k, v] : host_->prefs().Snapshot())
        if (!skip(k)) mine[k] = ToJson(v);
    for (const auto& [k, v] : other.Snapshot())
        if (!skip(k)) theirs[k] = ToJson(v);
    if (mine == theirs) return ScenarioRunner::kPassed;
    Json differ = Json::object();
    for (const auto& [k, v] : theirs.items())
        if (!mine.contains(k) || mine[k] != v)
            differ[k] = {{"there", v}, {"here", mine.contains(k) ? mine[k] : Json(nullptr)}};
    for (const auto& [k, v] : mine.items())
        if (!theirs.contains(k)) differ[k] = {{"there", nullptr}, {"here", v}};
    err_ << Where() << "the store differs from " << Quote(it->first) << "'s: " << DumpLine(differ)
         << "\n";
    return ScenarioRunner::kFailed;
}

// One state of the stand-in database at a time; "up" ends every other.
int Play::DbServer(const std::string& mode) {
    FakeRestClient& db = backend_->rest;
    db.serverDown = mode == "down";
    db.serverError = mode == "failing" ? 503 : 0;
    db.writeLimited = mode == "limited";
    db.dropWriteAnswers = mode == "lossy";
    return ScenarioRunner::kPassed;
}

int Play::SeedDb(const Json& paths) {
    for (const auto& [path, value] : paths.items())
        if (!backend_->rest.Seed(path, DumpLine(value)))
            return Bad("db: cannot store at " + Quote(path));
    return ScenarioRunner::kPassed;
}
}  // namespace qv::scenario
