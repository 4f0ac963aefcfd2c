/*
 * Prints parts of the running game as single JSON lines and checks which sounds it started. Dump
 * gathers one kind of state from the host, the backend or the loaded scene and writes it to out_,
 * while ExpectSounds reports a mismatch on err_. Both advance soundsMark_, so a sound shown by a
 * dump is no longer there for a later check. The scene walks go from parent to child and leave out
 * destroyed objects with all that is below them.
 */
#include "app/scenario/ScenarioPlay.h"

#include <algorithm>
#include <ostream>

#include "platform/Component.h"
#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/InputField.h"
#include "platform/Scene.h"
#include "platform/Text.h"

namespace qv::scenario {

namespace {

Json ObjectJson(const GameObject& o) {
    Json j = Json::object();
    j["name"] = o.name();
    j["tag"] = o.tag();
    j["active"] = o.activeSelf();
    // There is one "text" member for either component, and a Text wins when the object has both.
    if (auto* t = o.GetComponent<Text>())
        j["text"] = t->text;
    else if (auto* f = o.GetComponent<InputField>())
        j["text"] = f->text;
    if (auto* i = o.GetComponent<Image>(); i && !i->picture.empty()) j["picture"] = i->picture;
    Json children = Json::array();
    for (const auto& c : o.children())
        if (!c->destroyed()) children.push_back(ObjectJson(*c));
    // The member is left out for an object with no live children, which keeps leaves short in the
    // dump.
    if (!children.empty()) j["children"] = std::move(children);
    return j;
}

}  // namespace

// The sounds started since the last dump of them or the last expectSounds, oldest first.
std::vector<std::string> Play::SoundsSinceMark() {
    const auto& all = backend_->audio.started;
    std::vector<std::string> names;
    // A mark beyond the end of the list is pulled back to its end, which yields no sounds instead
    // of reading past it.
    for (std::size_t i = std::min(soundsMark_, all.size()); i < all.size(); ++i)
        names.push_back(all[i].name);
    soundsMark_ = all.size();
    return names;
}

// The sounds are used up whether the check passes or fails, so the next one starts after them.
// When several names are wrong, the message tells of the last one found.
int Play::ExpectSounds(const Json& want) {
    const std::vector<std::string> heard = SoundsSinceMark();
    const auto count = [&heard](const std::string& n) {
        return static_cast<std::int64_t>(std::count(heard.begin(), heard.end(), n));
    };
    std::string wrong;
    // An empty list needs its own case: the loop below would have nothing to compare and would
    // pass whatever was heard.
    if (want.is_array() && want.empty()) {
        if (!heard.empty()) wrong = "no sound";
    } else if (want.is_array()) {
        for (const auto& n : want) {
            const std::string name = n.get<std::string>();
            // A name listed twice is needed twice: ["a", "a"] with one "a" heard gives 1 < 2 and
            // fails. Extra plays and unlisted sounds are accepted.
            const auto needed = std::count(want.begin(), want.end(), n);
            if (count(name) < needed) wrong = std::to_string(needed) + " x " + Quote(name);
        }
    } else {
        for (const auto& [name, c] : want.items()) {
            // A plain number is both bounds, so 2 means exactly two, while [1, 3] accepts one to
            // three. The values are dereferenced untested, so they must be integers by the time
            // they get here.
            const std::int64_t least = c.is_array() ? *AsInt64(c[0]) : *AsInt64(c);
            const std::int64_t most = c.is_array() ? *AsInt64(c[1]) : *AsInt64(c);
            const std::int64_t n = count(name);
            if (n < least || n > most)
                wrong =
                    Quote(name) + " " + DumpLine(c) + " times (it was " + std::to_string(n) + ")";
        }
    }
    if (wrong.empty()) return ScenarioRunner::kPassed;
    Json list = Json::array();
    for (const std::string& n : heard) list.push_back(n);
    err_ << Where() << "expected " << wrong
         << " since the last sound check; started: " << DumpLine(list) << "\n";
    return ScenarioRunner::kFailed;
}

int Play::Dump(const std::string& what) {
    Json line = Json::object();
    if (what == "sounds") {
        const auto& all = backend_->audio.started;
        Json list = Json::array();
        // Walks the list itself instead of calling SoundsSinceMark, which returns names without
        // the pitch.
        for (std::size_t i = std::min(soundsMark_, all.size()); i < all.size(); ++i)
            list.push_back({{"name", all[i].name}, {"pitch", all[i].pitch}});
        soundsMark_ = all.size();
        line["sounds"] = std::move(list);
        line["music"] = backend_->audio.musicPlaying() ? "playing" : "stopped";
    } else if (what == "db") {
        // Parsed back into JSON so that the tree is nested in the line and not quoted as one long
        // string.
        line["db"] = Json::parse(backend_->rest.Dump());
    } else if (what == "requests") {
        Json list = Json::array();
        const auto& all = backend_->rest.requests;
        // The mark is only read here, so a second dump shows the same requests again along with
        // newer ones.
        for (std::size_t i = requestsMark_; i < all.size(); ++i) {
            // Parsing with exceptions off gives a discarded value for a malformed body, which the
            // next step turns into null. Methods other than PUT show null too.
            Json body =
                all[i].method == "PUT" ? Json::parse(all[i].body, nullptr, false) : Json(nullptr);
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
        // Any other word ends up here and dumps the scene. With no scene loaded the line still has
        // both members, a null name and an empty list.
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
void Play::FieldsJson(const GameObject& o, const std::string& path, Json& out) const {
    const ComponentRegistry& registry = host_->registry();
    for (const auto& c : o.components()) {
        Json fields = Json::object();
        for (const std::string& name : registry.FieldNames(c->TypeNameOf())) {
            Value v;
            // A field that cannot be read is left out, but its component is still listed, if need
            // be with empty fields.
            if (registry.Read(*c, name, v)) fields[name] = ToJson(v);
        }
        out.push_back({{"object", path},
                       {"component", std::string(c->TypeNameOf())},
                       {"fields", std::move(fields)}});
    }
    // The path is made of names alone, so siblings with the same name appear under the same path.
    for (const auto& child : o.children())
        if (!child->destroyed()) FieldsJson(*child, path + "/" + child->name(), out);
}
}  // namespace qv::scenario
