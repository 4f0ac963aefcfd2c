#include "app/scenario/ScenarioRunner.h"

#include <stdlib.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <system_error>

#include "app/scenario/JsonValue.h"
#include "app/scenario/ScenarioReader.h"
#include "platform/Component.h"
#include "platform/ComponentRegistry.h"
#include "platform/DateTime.h"
#include "platform/Engine.h"
#include "platform/GameHost.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/InputField.h"
#include "platform/Scene.h"
#include "platform/Text.h"
#include "platform/headless/HeadlessBackend.h"
#include "support/SandboxScene.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using scenario::AsInt64;
using scenario::ParseScenario;
using scenario::Quote;
using scenario::Step;

// A store file of the run's own, in a private folder, so restarts read back a real file.
class TempStore {
  public:
    bool Make(std::string& path) {
        const char* base = std::getenv("TMPDIR");
        std::string templ = std::string(base && *base ? base : "/tmp") + "/quorvane-run-XXXXXX";
        if (!mkdtemp(templ.data())) return false;
        dir_ = templ;
        path = dir_ + "/store.prefs";
        return true;
    }
    ~TempStore() {
        std::error_code ec;
        if (!dir_.empty()) fs::remove_all(dir_, ec);
    }

  private:
    std::string dir_;
};

// Deletes a store file and what its saves leave beside it.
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

Json ObjectJson(const GameObject& o) {
    Json j = Json::object();
    j["name"] = o.name();
    j["tag"] = o.tag();
    j["active"] = o.activeSelf();
    if (auto* t = o.GetComponent<Text>())
        j["text"] = t->text;
    else if (auto* f = o.GetComponent<InputField>())
        j["text"] = f->text;
    if (auto* i = o.GetComponent<Image>(); i && !i->picture.empty()) j["picture"] = i->picture;
    Json children = Json::array();
    for (const auto& c : o.children())
        if (!c->destroyed()) children.push_back(ObjectJson(*c));
    if (!children.empty()) j["children"] = std::move(children);
    return j;
}

// One scenario file's run: a fresh host, its steps in order.
class Play {
  public:
    Play(const RunnerOptions& options, std::string file, std::ostream& out, std::ostream& err)
        : options_(options), file_(std::move(file)), out_(out), err_(err) {}

    int Run(const std::vector<Step>& steps, const std::string& storePath) {
        backend_ = std::make_unique<HeadlessBackend>();
        storePath_ = storePath;
        devices_["first"] = storePath;
        MakeHost(storePath);

        int code = ScenarioRunner::kPassed;
        for (const Step& s : steps) {
            line_ = s.line;
            code = Do(s);
            if (code != ScenarioRunner::kPassed) break;
        }
        // Leave as a player would: the store is saved.
        if (started_) host_->Quit();
        host_.reset();
        backend_.reset();
        // Other devices' stores are the run's own.
        std::string ignored;
        for (const auto& [name, path] : devices_)
            if (path != storePath) RemoveStoreFiles(path, ignored);
        return code;
    }

  private:
    std::string Where() const { return file_ + ":" + std::to_string(line_) + ": "; }
    int Bad(const std::string& message) {
        err_ << Where() << message << "\n";
        return ScenarioRunner::kBad;
    }
    int Failed(const Json& expected, const Json& actual, const std::string& what) {
        err_ << Where() << "expected " << DumpLine(expected) << " got " << DumpLine(actual)
             << " for " << what << "\n";
        return ScenarioRunner::kFailed;
    }
    void Frames(std::int64_t n) {
        for (std::int64_t i = 0; i < n; ++i) host_->Frame(options_.dt);
    }
    Engine& engine() { return host_->engine(); }

    void MakeHost(const std::string& storePath) {
        GameHost::Options ho;
        ho.storePath = storePath;
        ho.screenWidth = options_.screenWidth;
        ho.screenHeight = options_.screenHeight;
        ho.clock = Device::ClockMode::Game;
        host_ =
            std::make_unique<GameHost>(ho, backend_->services(), testing::InstallGameAndSandbox);
        backend_->Attach(*host_);
        host_->log().SetEcho(options_.echoLog);
        logMark_ = 0;
        logMarkLine_ = 0;
    }

    // Another device: the app on this one is left and closed (its store saved), and the next
    // scene starts the app on the named one, with a store of its own (fresh the first time).
    // The database and the clipboard are the same for every device, and so is the time: the
    // new device's clock shows what the last one's did.
    int SwitchDevice(const std::string& name) {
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

    int Clipboard(const Json& a) {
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

    int Remember(const Json& a) {
        Component* c = FindComponent(a);
        if (!c) return ScenarioRunner::kBad;
        const std::string field = a["field"].get<std::string>();
        Value v;
        if (!host_->registry().Read(*c, field, v))
            return Bad(std::string(c->TypeNameOf()) + " has no field " + Quote(field));
        const Json j = ToJson(v);
        remembered_[a["as"].get<std::string>()] =
            j.is_string() ? j.get<std::string>() : DumpLine(j);
        return ScenarioRunner::kPassed;
    }

    // "{name}" in a typed text stands for what was remembered under that name.
    std::string WithRemembered(std::string text) const {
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
    int StoreLike(const Json& a) {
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
        err_ << Where() << "the store differs from " << Quote(it->first)
             << "'s: " << DumpLine(differ) << "\n";
        return ScenarioRunner::kFailed;
    }

    int Do(const Step& s) {
        const Json& a = s.arg;
        if (s.name == "scene") return LoadScene(a);
        if (s.name == "restart") return Restart(a);
        if (s.name == "frames") {
            Frames(*AsInt64(a));
            return ScenarioRunner::kPassed;
        }
        if (s.name == "seconds") return Seconds(a.get<double>());
        if (s.name == "set") return Set(a);
        if (s.name == "expect") return Expect(a);
        if (s.name == "press" || s.name == "move" || s.name == "tap") return Pointer(s.name, a);
        if (s.name == "release") {
            engine().PointerRelease();
            return ScenarioRunner::kPassed;
        }
        if (s.name == "drag") return Drag(a[0], a[1]);
        if (s.name == "call") return Call(a);
        if (s.name == "expectField" || s.name == "print") return Field(s.name, a);
        if (s.name == "clock") {
            host_->device().SetClock(*DateTime::Parse(a.get<std::string>()));
            return ScenarioRunner::kPassed;
        }
        if (s.name == "network") {
            host_->device().networkReachable = a.get<bool>();
            backend_->rest.reachable = a.get<bool>();
            return ScenarioRunner::kPassed;
        }
        if (s.name == "dbServer") return DbServer(a.get<std::string>());
        if (s.name == "ads") {
            using O = FakeAdService::Outcome;
            backend_->ads.SetNextShowOutcome(a == "reward"  ? O::Reward
                                             : a == "close" ? O::Close
                                                            : O::NoFill);
            return ScenarioRunner::kPassed;
        }
        if (s.name == "width") {
            host_->device().screenWidth = static_cast<int>(*AsInt64(a));
            return ScenarioRunner::kPassed;
        }
        if (s.name == "dump") return Dump(a.get<std::string>());
        if (s.name == "db") return SeedDb(a);
        if (s.name == "type") return Type(a);
        if (s.name == "device") return SwitchDevice(a.get<std::string>());
        if (s.name == "clipboard") return Clipboard(a);
        if (s.name == "remember") return Remember(a);
        if (s.name == "expectStoreLike") return StoreLike(a);
        if (s.name == "expectLog") return ExpectLog(a.get<std::string>());
        if (s.name == "expectSounds") return ExpectSounds(a);
        if (s.name == "expectMusic") {
            const std::string now = backend_->audio.musicPlaying() ? "playing" : "stopped";
            if (a == now) return ScenarioRunner::kPassed;
            err_ << Where() << "expected the music " << a.get<std::string>() << ", it is " << now
                 << "\n";
            return ScenarioRunner::kFailed;
        }
        return Bad("unknown step " + Quote(s.name));
    }

    void Started() {
        started_ = true;
        requestsMark_ = backend_->rest.requests.size();
    }

    // Loads and runs one frame, so the scene is built and started when the next step looks.
    int LoadScene(const Json& a) {
        bool ok;
        if (!started_) {
            ok = a.is_string() ? host_->Start(a.get<std::string>())
                               : host_->Start(static_cast<int>(*AsInt64(a)));
            Started();
        } else {
            ok = a.is_string() ? engine().LoadScene(a.get<std::string>())
                               : engine().LoadScene(static_cast<int>(*AsInt64(a)));
        }
        if (!ok) return Bad("no scene " + DumpLine(a));
        Frames(1);
        return ScenarioRunner::kPassed;
    }

    int Restart(const Json& a) {
        host_->Quit();
        bool ok = a.is_string() ? host_->Start(a.get<std::string>())
                                : host_->Start(static_cast<int>(*AsInt64(a)));
        Started();
        if (!ok) return Bad("no scene " + DumpLine(a));
        Frames(1);
        return ScenarioRunner::kPassed;
    }

    int Seconds(double seconds) {
        // Counted in the frame duration the engine sees; the slack keeps 1 s at 1/60 to 60.
        const double dt = options_.dt;
        double elapsed = 0.0;
        while (elapsed + 1e-9 < seconds) {
            host_->Frame(options_.dt);
            elapsed += dt;
        }
        return ScenarioRunner::kPassed;
    }

    int Set(const Json& keys) {
        PrefStore& p = host_->prefs();
        for (const auto& [key, v] : keys.items()) {
            if (v.is_string())
                p.SetString(key, v.get<std::string>());
            else if (v.is_number_integer())
                p.SetInt(key, static_cast<int32_t>(*AsInt64(v)));
            else
                p.SetFloat(key, static_cast<float>(v.get<double>()));
        }
        return ScenarioRunner::kPassed;
    }

    int Expect(const Json& keys) {
        for (const auto& [key, want] : keys.items()) {
            auto have = host_->prefs().Get(key);
            if (!StoreValueMatches(want, have))
                return Failed(want, have ? ToJson(*have) : Json(nullptr), "key " + Quote(key));
        }
        return ScenarioRunner::kPassed;
    }

    Scene* LoadedScene() { return started_ ? engine().scene() : nullptr; }

    // A place in canvas pixels; false (after a message) when the path finds nothing.
    bool Resolve(const Json& place, Vec2& p) {
        if (place.is_array()) {
            p = {static_cast<float>(place[0].get<double>()),
                 static_cast<float>(place[1].get<double>())};
            return true;
        }
        Scene* scene = LoadedScene();
        const std::string path = place.get<std::string>();
        GameObject* o = scene ? scene->Find(path) : nullptr;
        if (!o) {
            Bad("no object at " + Quote(path));
            return false;
        }
        p = o->WorldRect().Centre();
        return true;
    }

    int Pointer(const std::string& kind, const Json& place) {
        Vec2 p;
        if (!Resolve(place, p)) return ScenarioRunner::kBad;
        if (kind == "move") {
            engine().PointerMove(p);
        } else if (kind == "press") {
            engine().PointerPress(p);
        } else {
            engine().PointerPress(p);
            Frames(1);
            engine().PointerRelease();
            Frames(1);
        }
        return ScenarioRunner::kPassed;
    }

    // Three frames after each move, so at least two fixed steps see every position.
    int Drag(const Json& from, const Json& to) {
        Vec2 a, b;
        if (!Resolve(from, a) || !Resolve(to, b)) return ScenarioRunner::kBad;
        engine().PointerPress(a);
        Frames(3);
        for (int k = 1; k <= 5; ++k) {
            engine().PointerMove(k == 5 ? b : a + (b - a) * (static_cast<float>(k) / 5.0f));
            Frames(3);
        }
        engine().PointerRelease();
        Frames(3);
        return ScenarioRunner::kPassed;
    }

    Component* FindComponent(const Json& a) {
        Scene* scene = LoadedScene();
        const std::string type = a["component"].get<std::string>();
        if (!scene) {
            Bad("no scene is loaded");
            return nullptr;
        }
        if (a.contains("at")) {
            const std::string path = a["at"].get<std::string>();
            GameObject* o = scene->Find(path);
            if (!o) {
                Bad("no object at " + Quote(path));
                return nullptr;
            }
            Component* c = o->GetComponentByType(type);
            if (!c) Bad("no " + type + " on " + Quote(path));
            return c;
        }
        Component* c = scene->FindComponentByType(type);
        if (!c) Bad("no " + type + " in scene " + Quote(scene->name()));
        return c;
    }

    int Call(const Json& a) {
        Component* c = FindComponent(a);
        if (!c) return ScenarioRunner::kBad;
        Arg arg;
        if (a.contains("arg")) {
            if (a["arg"].is_string())
                arg = a["arg"].get<std::string>();
            else
                arg = *AsInt64(a["arg"]);
        }
        const std::string method = a["method"].get<std::string>();
        if (!host_->registry().Call(*c, method, arg))
            return Bad(std::string(c->TypeNameOf()) + " has no operation " + Quote(method));
        return ScenarioRunner::kPassed;
    }

    int Field(const std::string& step, const Json& a) {
        Component* c = FindComponent(a);
        if (!c) return ScenarioRunner::kBad;
        const std::string field = a["field"].get<std::string>();
        Value v;
        if (!host_->registry().Read(*c, field, v))
            return Bad(std::string(c->TypeNameOf()) + " has no field " + Quote(field));
        Json actual = ToJson(v);
        if (step == "print") {
            Json line = Json::object();
            line["field"] = field;
            line["value"] = actual;
            out_ << DumpLine(line) << "\n";
            return ScenarioRunner::kPassed;
        }
        if (!Matches(a["equals"], actual)) {
            std::string what = "field " + Quote(field) + " of " + std::string(c->TypeNameOf());
            if (a.contains("at")) what += " at " + Quote(a["at"].get<std::string>());
            return Failed(a["equals"], actual, what);
        }
        return ScenarioRunner::kPassed;
    }

    // Looks at the lines written since the previous expectLog, so each one checks what its own
    // stretch of the scenario logged.
    int ExpectLog(const std::string& text) {
        const std::vector<std::string> lines = host_->log().LinesSince(logMark_);
        const bool first = logMarkLine_ == 0;
        const int since = logMarkLine_;
        logMark_ = host_->log().Written();
        logMarkLine_ = line_;
        for (const std::string& l : lines)
            if (l.find(text) != std::string::npos) return ScenarioRunner::kPassed;
        err_ << Where() << "expected a log line containing " << Quote(text) << " since "
             << (first ? std::string("the start")
                       : "the expectLog on line " + std::to_string(since))
             << "; none of the " << lines.size() << " lines written since has it\n";
        return ScenarioRunner::kFailed;
    }

    // One state of the stand-in database at a time; "up" ends every other.
    int DbServer(const std::string& mode) {
        FakeRestClient& db = backend_->rest;
        db.serverDown = mode == "down";
        db.serverError = mode == "failing" ? 503 : 0;
        db.writeLimited = mode == "limited";
        db.dropWriteAnswers = mode == "lossy";
        return ScenarioRunner::kPassed;
    }

    // The sounds started since the last dump of them or the last expectSounds, oldest first.
    std::vector<std::string> SoundsSinceMark() {
        const auto& all = backend_->audio.started;
        std::vector<std::string> names;
        for (std::size_t i = std::min(soundsMark_, all.size()); i < all.size(); ++i)
            names.push_back(all[i].name);
        soundsMark_ = all.size();
        return names;
    }

    int ExpectSounds(const Json& want) {
        const std::vector<std::string> heard = SoundsSinceMark();
        const auto count = [&heard](const std::string& n) {
            return static_cast<std::int64_t>(std::count(heard.begin(), heard.end(), n));
        };
        std::string wrong;
        if (want.is_array() && want.empty()) {
            if (!heard.empty()) wrong = "no sound";
        } else if (want.is_array()) {
            for (const auto& n : want) {
                const std::string name = n.get<std::string>();
                const auto needed = std::count(want.begin(), want.end(), n);
                if (count(name) < needed) wrong = std::to_string(needed) + " x " + Quote(name);
            }
        } else {
            for (const auto& [name, c] : want.items()) {
                const std::int64_t least = c.is_array() ? *AsInt64(c[0]) : *AsInt64(c);
                const std::int64_t most = c.is_array() ? *AsInt64(c[1]) : *AsInt64(c);
                const std::int64_t n = count(name);
                if (n < least || n > most)
                    wrong = Quote(name) + " " + DumpLine(c) + " times (it was " +
                            std::to_string(n) + ")";
            }
        }
        if (wrong.empty()) return ScenarioRunner::kPassed;
        Json list = Json::array();
        for (const std::string& n : heard) list.push_back(n);
        err_ << Where() << "expected " << wrong
             << " since the last sound check; started: " << DumpLine(list) << "\n";
        return ScenarioRunner::kFailed;
    }

    int SeedDb(const Json& paths) {
        for (const auto& [path, value] : paths.items())
            if (!backend_->rest.Seed(path, DumpLine(value)))
                return Bad("db: cannot store at " + Quote(path));
        return ScenarioRunner::kPassed;
    }

    // Focus, the characters, end of editing: what a player's tap, typing and Return do.
    int Type(const Json& a) {
        Scene* scene = LoadedScene();
        const std::string path = a["at"].get<std::string>();
        GameObject* o = scene ? scene->Find(path) : nullptr;
        InputField* field = o ? o->GetComponent<InputField>() : nullptr;
        if (!field) return Bad("no input field at " + Quote(path));
        field->Focus(true);
        field->Type(WithRemembered(a["text"].get<std::string>()));
        field->EndEdit();
        return ScenarioRunner::kPassed;
    }

    int Dump(const std::string& what) {
        Json line = Json::object();
        if (what == "sounds") {
            const auto& all = backend_->audio.started;
            Json list = Json::array();
            for (std::size_t i = std::min(soundsMark_, all.size()); i < all.size(); ++i)
                list.push_back({{"name", all[i].name}, {"pitch", all[i].pitch}});
            soundsMark_ = all.size();
            line["sounds"] = std::move(list);
            line["music"] = backend_->audio.musicPlaying() ? "playing" : "stopped";
        } else if (what == "db") {
            line["db"] = Json::parse(backend_->rest.Dump());
        } else if (what == "requests") {
            Json list = Json::array();
            const auto& all = backend_->rest.requests;
            for (std::size_t i = requestsMark_; i < all.size(); ++i) {
                Json body = all[i].method == "PUT" ? Json::parse(all[i].body, nullptr, false)
                                                   : Json(nullptr);
                if (body.is_discarded()) body = nullptr;
                list.push_back(
                    {{"method", all[i].method}, {"path", all[i].path}, {"body", std::move(body)}});
            }
            line["requests"] = std::move(list);
        } else if (what == "fields") {
            Json list = Json::array();
            if (Scene* scene = LoadedScene())
                for (const auto& r : scene->roots())
                    if (!r->destroyed()) FieldsJson(*r, r->name(), list);
            line["fields"] = std::move(list);
        } else if (what == "store") {
            Json store = Json::object();
            for (const auto& [key, v] : host_->prefs().Snapshot()) store[key] = ToJson(v);
            line["store"] = std::move(store);
        } else {
            Scene* scene = LoadedScene();
            line["scene"] = scene ? Json(scene->name()) : Json(nullptr);
            Json objects = Json::array();
            if (scene)
                for (const auto& r : scene->roots())
                    if (!r->destroyed()) objects.push_back(ObjectJson(*r));
            line["objects"] = std::move(objects);
        }
        out_ << DumpLine(line) << "\n";
        return ScenarioRunner::kPassed;
    }

    // Every registered field of every component below o, object by object.
    void FieldsJson(const GameObject& o, const std::string& path, Json& out) const {
        const ComponentRegistry& registry = host_->registry();
        for (const auto& c : o.components()) {
            Json fields = Json::object();
            for (const std::string& name : registry.FieldNames(c->TypeNameOf())) {
                Value v;
                if (registry.Read(*c, name, v)) fields[name] = ToJson(v);
            }
            out.push_back({{"object", path},
                           {"component", std::string(c->TypeNameOf())},
                           {"fields", std::move(fields)}});
        }
        for (const auto& child : o.children())
            if (!child->destroyed()) FieldsJson(*child, path + "/" + child->name(), out);
    }

    const RunnerOptions& options_;
    std::string file_;
    std::ostream& out_;
    std::ostream& err_;
    // The backend's fakes outlive the host that uses them.
    std::unique_ptr<HeadlessBackend> backend_;
    std::unique_ptr<GameHost> host_;
    bool started_ = false;
    std::string storePath_;
    // Device names to their store files; "first" is the run's own store.
    std::map<std::string, std::string> devices_;
    std::map<std::string, std::string> remembered_;
    // The profile server's requests before this app run (the last start or restart).
    std::size_t requestsMark_ = 0;
    int line_ = 0;
    // Where the previous expectLog left the log, and its line in the scenario (0: none yet).
    std::uint64_t logMark_ = 0;
    int logMarkLine_ = 0;
    // How many of the recorded sounds the last dump or expectSounds has seen.
    std::size_t soundsMark_ = 0;
};

}  // namespace

ScenarioRunner::ScenarioRunner(RunnerOptions options) : options_(std::move(options)) {}

int ScenarioRunner::RunText(std::string_view text, const std::string& name, std::ostream& out,
                            std::ostream& err) const {
    std::vector<Step> steps;
    if (!ParseScenario(text, name, steps, err)) return kBad;

    TempStore temp;
    std::string storePath = options_.storePath;
    if (storePath.empty()) {
        if (!temp.Make(storePath)) {
            err << name << ": cannot make a temporary store file\n";
            return kBad;
        }
    } else if (options_.fresh) {
        std::string problem;
        if (!RemoveStoreFiles(storePath, problem)) {
            err << name << ": " << problem << "\n";
            return kBad;
        }
    }

    Play play(options_, name, out, err);
    try {
        return play.Run(steps, storePath);
    } catch (const std::exception& e) {
        err << name << ": stopped by an error: " << e.what() << "\n";
    } catch (...) {
        err << name << ": stopped by an unknown error\n";
    }
    return kBad;
}

int ScenarioRunner::Check(std::string_view text, const std::string& name, std::ostream& err) const {
    std::vector<Step> steps;
    return ParseScenario(text, name, steps, err) ? kPassed : kBad;
}

int ScenarioRunner::Run(const std::string& file, std::ostream& out, std::ostream& err) const {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
        err << file << ": no such scenario file\n";
        return kBad;
    }
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in && !in.eof()) {
        err << file << ": cannot read the scenario file\n";
        return kBad;
    }
    return RunText(text.str(), file, out, err);
}

int ScenarioRunner::RunAll(const std::vector<std::string>& files, std::ostream& out,
                           std::ostream& err) const {
    int worst = kPassed;
    for (const std::string& f : files) worst = std::max(worst, Run(f, out, err));
    return worst;
}

}  // namespace qv
