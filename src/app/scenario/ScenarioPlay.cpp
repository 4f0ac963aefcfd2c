/*
 * Plays the steps of one scenario against a headless game host, in order, until one does not pass.
 * Run builds the backend and the host, then hands each step to Do, which picks the handler by the
 * step's name. A handler returns kPassed, or writes a message headed by file and line through Bad
 * or Failed and passes their code back, which ends the run. Arguments are unpacked here without
 * further tests, so the steps must have come through ParseScenario. Steps that look into the scene
 * find none until the host has been started.
 */
#include "app/scenario/ScenarioPlay.h"

#include <ostream>

#include "platform/Component.h"
#include "platform/ComponentRegistry.h"
#include "platform/DateTime.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/InputField.h"
#include "platform/PrefStore.h"
#include "platform/Scene.h"
#include "support/SandboxScene.h"

namespace qv::scenario {

namespace fs = std::filesystem;

// The returned code is that of the last step done, so an empty list passes. The closing work below
// runs after a step that did not pass as well.
int Play::Run(const std::vector<Step>& steps, const std::string& storePath) {
    backend_ = std::make_unique<HeadlessBackend>();
    storePath_ = storePath;
    devices_["first"] = storePath;
    MakeHost(storePath);

    int code = ScenarioRunner::kPassed;
    for (const Step& s : steps) {
        // Set before the step runs, because Where() puts this line into its messages and ExpectLog
        // keeps it as its mark.
        line_ = s.line;
        code = Do(s);
        if (code != ScenarioRunner::kPassed) break;
    }
    // Leave as a player would: the store is saved.
    if (started_) host_->Quit();
    // The host goes first: it was built on the backend's services and must not outlive them.
    host_.reset();
    backend_.reset();
    // Other devices' stores are the run's own.
    std::string ignored;
    // The run's own store is left alone here; the caller decides whether it stays. Problems in
    // removing the others do not change the result.
    for (const auto& [name, path] : devices_)
        if (path != storePath) RemoveStoreFiles(path, ignored);
    return code;
}

// For a step that cannot be carried out, as opposed to Failed, where it ran and found another
// value. Resolve and FindComponent call it for the message alone and signal the failure by their
// own return value.
int Play::Bad(const std::string& message) {
    err_ << Where() << message << "\n";
    return ScenarioRunner::kBad;
}

int Play::Failed(const Json& expected, const Json& actual, const std::string& what) {
    err_ << Where() << "expected " << DumpLine(expected) << " got " << DumpLine(actual) << " for "
         << what << "\n";
    return ScenarioRunner::kFailed;
}

void Play::Frames(std::int64_t n) {
    for (std::int64_t i = 0; i < n; ++i) host_->Frame(options_.dt);
}

void Play::MakeHost(const std::string& storePath) {
    GameHost::Options ho;
    ho.storePath = storePath;
    ho.screenWidth = options_.screenWidth;
    ho.screenHeight = options_.screenHeight;
    ho.clock = Device::ClockMode::Game;
    host_ = std::make_unique<GameHost>(ho, backend_->services(), testing::InstallGameAndSandbox);
    backend_->Attach(*host_);
    host_->log().SetEcho(options_.echoLog);
    // A new host brings a new log, so a mark taken in the previous one would point to the wrong
    // place.
    logMark_ = 0;
    logMarkLine_ = 0;
}

// Each name CheckStep accepts needs a branch here, and the argument forms must agree: the
// optionals are dereferenced and members read on the strength of that check.
int Play::Do(const Step& s) {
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
    // Both sides have to change together: the flag is what the device reports, and the fake's is
    // what requests meet.
    if (s.name == "network") {
        host_->device().networkReachable = a.get<bool>();
        backend_->rest.reachable = a.get<bool>();
        return ScenarioRunner::kPassed;
    }
    if (s.name == "dbServer") return DbServer(a.get<std::string>());
    if (s.name == "ads") {
        using O = FakeAdService::Outcome;
        // Only three words get past CheckStep, so what is neither "reward" nor "close" is
        // "nofill".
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
    // Reached only when a name passes CheckStep but has no branch above.
    return Bad("unknown step " + Quote(s.name));
}

// Called after both kinds of start, even a failed one, so that Run still quits the host at the
// end.
void Play::Started() {
    started_ = true;
    requestsMark_ = backend_->rest.requests.size();
}

// Loads and runs one frame, so the scene is built and started when the next step looks.
int Play::LoadScene(const Json& a) {
    bool ok;
    // The first scene starts the app itself; later ones are loaded by the engine that is already
    // running.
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

// Quits and starts again on the same host and store file, so what the app saved is there to be
// read back. The log marks stay as they are, since the host is not replaced.
int Play::Restart(const Json& a) {
    host_->Quit();
    bool ok = a.is_string() ? host_->Start(a.get<std::string>())
                            : host_->Start(static_cast<int>(*AsInt64(a)));
    Started();
    if (!ok) return Bad("no scene " + DumpLine(a));
    Frames(1);
    return ScenarioRunner::kPassed;
}

int Play::Seconds(double seconds) {
    // Counted in the frame duration the engine sees; the slack keeps 1 s at 1/60 to 60.
    const double dt = options_.dt;
    double elapsed = 0.0;
    // Time is rounded up to whole frames: with a dt of 0.5, 1.2 seconds run three frames, as
    // elapsed is 1.0 before the third. Zero seconds run none.
    while (elapsed + 1e-9 < seconds) {
        host_->Frame(options_.dt);
        elapsed += dt;
    }
    return ScenarioRunner::kPassed;
}

// The JSON form picks the stored type: 5 becomes an int, 5.0 a float and "5" a string.
int Play::Set(const Json& keys) {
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

int Play::Expect(const Json& keys) {
    for (const auto& [key, want] : keys.items()) {
        auto have = host_->prefs().Get(key);
        // Stops at the first key that differs. A key the store lacks is shown as null in the
        // message, the same way a scenario writes that it expects none.
        if (!StoreValueMatches(want, have))
            return Failed(want, have ? ToJson(*have) : Json(nullptr), "key " + Quote(key));
    }
    return ScenarioRunner::kPassed;
}

// A place in canvas pixels; false (after a message) when the path finds nothing.
bool Play::Resolve(const Json& place, Vec2& p) {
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
    // The centre is taken at this moment; an object that moves later is not followed.
    p = o->WorldRect().Centre();
    return true;
}

// A press holds the pointer down until a later release step, and neither press nor move runs a
// frame. A tap is complete in itself, with one frame while down and one after.
int Play::Pointer(const std::string& kind, const Json& place) {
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
int Play::Drag(const Json& from, const Json& to) {
    Vec2 a, b;
    // Both ends are found before the press, so the target is where it stood before the drag could
    // move anything.
    if (!Resolve(from, a) || !Resolve(to, b)) return ScenarioRunner::kBad;
    engine().PointerPress(a);
    Frames(3);
    for (int k = 1; k <= 5; ++k) {
        // From x 0 to 100 the pointer visits 20, 40, 60, 80 and 100. The last move uses b itself,
        // so rounding cannot leave it short of the target.
        engine().PointerMove(k == 5 ? b : a + (b - a) * (static_cast<float>(k) / 5.0f));
        Frames(3);
    }
    engine().PointerRelease();
    Frames(3);
    return ScenarioRunner::kPassed;
}

Component* Play::FindComponent(const Json& a) {
    Scene* scene = LoadedScene();
    const std::string type = a["component"].get<std::string>();
    if (!scene) {
        Bad("no scene is loaded");
        return nullptr;
    }
    // With "at" the component must sit on that very object; without it the whole scene is
    // searched.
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

int Play::Call(const Json& a) {
    Component* c = FindComponent(a);
    if (!c) return ScenarioRunner::kBad;
    // Stays default-constructed when the step has no "arg", and the registry gets it in that
    // state.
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

// The component is handed back along with the value because Field names its type in the message.
int Play::ReadField(const Json& a, Component*& c, Value& v) {
    c = FindComponent(a);
    if (!c) return ScenarioRunner::kBad;
    const std::string field = a["field"].get<std::string>();
    if (!host_->registry().Read(*c, field, v))
        return Bad(std::string(c->TypeNameOf()) + " has no field " + Quote(field));
    return ScenarioRunner::kPassed;
}

int Play::Field(const std::string& step, const Json& a) {
    Component* c = nullptr;
    Value v;
    if (const int status = ReadField(a, c, v); status != ScenarioRunner::kPassed) return status;
    const std::string field = a["field"].get<std::string>();
    Json actual = ToJson(v);
    // A print step has no "equals", so it must return before the comparison. Its line goes to
    // out_, apart from the messages in err_.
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
int Play::ExpectLog(const std::string& text) {
    const std::vector<std::string> lines = host_->log().LinesSince(logMark_);
    const bool first = logMarkLine_ == 0;
    // Kept for the message, since the mark is moved to this step before the search.
    const int since = logMarkLine_;
    // The mark moves past all lines so far, not just the matching one. Two expectLog steps in a
    // row therefore cannot both match lines of one stretch: the second sees only what was logged
    // after the first.
    logMark_ = host_->log().Written();
    logMarkLine_ = line_;
    for (const std::string& l : lines)
        if (l.find(text) != std::string::npos) return ScenarioRunner::kPassed;
    err_ << Where() << "expected a log line containing " << Quote(text) << " since "
         << (first ? std::string("the start") : "the expectLog on line " + std::to_string(since))
         << "; none of the " << lines.size() << " lines written since has it\n";
    return ScenarioRunner::kFailed;
}

// Focus, the characters, end of editing: what a player's tap, typing and Return do.
int Play::Type(const Json& a) {
    Scene* scene = LoadedScene();
    const std::string path = a["at"].get<std::string>();
    GameObject* o = scene ? scene->Find(path) : nullptr;
    InputField* field = o ? o->GetComponent<InputField>() : nullptr;
    // No scene, no object and an object without an input field all end in this one message.
    if (!field) return Bad("no input field at " + Quote(path));
    field->Focus(true);
    field->Type(WithRemembered(a["text"].get<std::string>()));
    field->EndEdit();
    return ScenarioRunner::kPassed;
}
}  // namespace qv::scenario
