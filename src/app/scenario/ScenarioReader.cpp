/*
 * Turns the text of a scenario into a list of steps and refuses it at the first line that is
 * malformed, before anything is played. ParseScenario takes one line at a time, parses it as JSON,
 * has CheckStep look at the name and argument, and then checks that the step may stand at this
 * place. The check functions share one convention: an empty string means the argument is fine, any
 * other string is the message to show. Playing the steps relies on these checks, so loosening one
 * here means handling the new form there.
 */
#include "app/scenario/ScenarioReader.h"

#include <cmath>
#include <limits>

#include "app/scenario/ScenarioRunner.h"
#include "platform/DateTime.h"

namespace qv::scenario {

namespace {

constexpr int kMaxScreenSide = ScenarioRunner::kMaxScreenSide;
// Far beyond any real scenario; a typo in a count should not hang a test run for days.
constexpr std::int64_t kMaxFrames = 100'000'000;
constexpr double kMaxSeconds = 1'000'000.0;

// A number written with a fraction, even 1.0, is no integer to AsInt64 and so does not fit.
bool FitsInt32(const Json& j) {
    auto i = AsInt64(j);
    return i && *i >= std::numeric_limits<std::int32_t>::min() &&
           *i <= std::numeric_limits<std::int32_t>::max();
}

// Takes only numbers written as floats; an integer too large for 32 bits is not let in this way.
// The limit is that of float, as the store keeps no doubles: 1e39 is finite as a double but
// refused.
bool IsFloatValue(const Json& j) {
    if (!j.is_number_float()) return false;
    double d = j.get<double>();
    return std::isfinite(d) && std::abs(d) <= std::numeric_limits<float>::max();
}

// --- checking a step's shape before anything runs ---

std::string CheckPlace(const Json& p) {
    if (p.is_string()) return p.get<std::string>().empty() ? "an object path is empty" : "";
    if (p.is_array() && p.size() == 2 && p[0].is_number() && p[1].is_number() &&
        std::isfinite(p[0].get<double>()) && std::isfinite(p[1].get<double>()))
        return "";
    return "a place is an object path or [x, y], got " + DumpLine(p);
}

// Looks at the form alone. Whether such a scene exists shows when the step is played.
std::string CheckScene(const Json& s, const char* step) {
    if (s.is_string() && !s.get<std::string>().empty()) return "";
    if (FitsInt32(s)) return "";
    return std::string(step) + " wants a scene name or number, got " + DumpLine(s);
}

// Checks the members of a component step: `required` must be there, `optional` may be.
std::string CheckMembers(const Json& o, const std::string& step,
                         std::initializer_list<const char*> required,
                         std::initializer_list<const char*> optional) {
    if (!o.is_object()) return step + " wants an object, got " + DumpLine(o);
    // Missing members are reported before unknown ones, so an expectField with "feild" for "field"
    // is told that it needs "field".
    for (const char* r : required)
        if (!o.contains(r)) return step + " needs \"" + r + "\"";
    // Without this pass a misspelt optional member, such as "att" for "at", would be ignored and
    // the step would act on another object than meant.
    for (const auto& [key, value] : o.items()) {
        bool known = false;
        for (const char* r : required) known = known || key == r;
        for (const char* r : optional) known = known || key == r;
        if (!known) return step + " has an unknown member " + Quote(key);
    }
    // Only these four are checked for their type. Members such as "arg", "text" or "as" are left
    // to the caller.
    for (const char* k : {"component", "at", "method", "field"})
        if (o.contains(k) && (!o[k].is_string() || o[k].get<std::string>().empty()))
            return step + ": \"" + k + "\" wants a non-empty string, got " + DumpLine(o[k]);
    return "";
}

// Serves both set and expect. With allowNull, which expect uses, a value may also be null or a
// text pattern, neither of which can be stored.
std::string CheckStoreValues(const Json& o, const std::string& step, bool allowNull) {
    if (!o.is_object()) return step + " wants an object of keys, got " + DumpLine(o);
    for (const auto& [key, v] : o.items()) {
        if (v.is_string() || FitsInt32(v) || IsFloatValue(v) || (allowNull && v.is_null()) ||
            (allowNull && IsTextPattern(v)))
            continue;
        // Only refused values get this far, so an integer here is one out of range: 3000000000
        // ends in this message, while 3000000000.0 was accepted above as a float.
        if (v.is_number_integer())
            return "key " + Quote(key) + ": " + DumpLine(v) + " does not fit a 32-bit int";
        if (v.is_number_float())
            return "key " + Quote(key) + ": " + DumpLine(v) + " does not fit a 32-bit float";
        return "key " + Quote(key) + ": the store holds strings, ints and floats" +
               std::string(allowNull ? " (null: missing)" : "") + ", got " + DumpLine(v);
    }
    return "";
}

// A new step needs a branch here and one in Play::Do. One that may come before the first scene
// must be listed in RunsBeforeScene too.
std::string CheckStep(const std::string& name, const Json& a) {
    if (name == "scene") return CheckScene(a, "scene");
    if (name == "restart") return CheckScene(a, "restart");
    if (name == "frames") {
        // Whole numbers only, so 2.0 is refused; seconds below takes integers and fractions alike.
        if (AsInt64(a) && *AsInt64(a) >= 0 && *AsInt64(a) <= kMaxFrames) return "";
        return "frames wants a whole number from 0 to " + std::to_string(kMaxFrames) + ", got " +
               DumpLine(a);
    }
    if (name == "seconds") {
        if (a.is_number() && a.get<double>() >= 0 && a.get<double>() <= kMaxSeconds) return "";
        return "seconds wants a number from 0 to " + DumpLine(Json(kMaxSeconds)) + ", got " +
               DumpLine(a);
    }
    if (name == "set") return CheckStoreValues(a, "set", false);
    if (name == "expect") return CheckStoreValues(a, "expect", true);
    if (name == "press" || name == "move" || name == "tap") return CheckPlace(a);
    if (name == "release") return a == true ? "" : "release wants true, got " + DumpLine(a);
    if (name == "drag") {
        if (!a.is_array() || a.size() != 2) return "drag wants [FROM, TO], got " + DumpLine(a);
        std::string e = CheckPlace(a[0]);
        return e.empty() ? CheckPlace(a[1]) : e;
    }
    if (name == "call") {
        std::string e = CheckMembers(a, name, {"component", "method"}, {"at", "arg"});
        if (!e.empty()) return e;
        // Asks whether there is an integer, not what it is, so an "arg" of 0 passes.
        if (a.contains("arg") && !a["arg"].is_string() && !AsInt64(a["arg"]))
            return "call: \"arg\" is an integer or a string, got " + DumpLine(a["arg"]);
        return "";
    }
    if (name == "expectField")
        return CheckMembers(a, name, {"component", "field", "equals"}, {"at"});
    if (name == "print") return CheckMembers(a, name, {"component", "field"}, {"at"});
    if (name == "clock") {
        // Parsed only to see that it can be; Play::Do parses the text again when the step is
        // played.
        if (a.is_string() && DateTime::Parse(a.get<std::string>())) return "";
        return "clock wants a local time such as \"2026-12-23T10:00:00\", got " + DumpLine(a);
    }
    if (name == "network") return a.is_boolean() ? "" : "network wants true or false";
    if (name == "dbServer") {
        if (a == "up" || a == "down" || a == "failing" || a == "limited" || a == "lossy") return "";
        return "dbServer wants \"up\", \"down\", \"failing\", \"limited\" or \"lossy\", got " +
               DumpLine(a);
    }
    if (name == "ads") {
        if (a == "reward" || a == "close" || a == "nofill") return "";
        return "ads wants \"reward\", \"close\" or \"nofill\", got " + DumpLine(a);
    }
    if (name == "width") {
        auto w = AsInt64(a);
        if (w && *w >= 1 && *w <= kMaxScreenSide) return "";
        return "width wants pixels from 1 to " + std::to_string(kMaxScreenSide) + ", got " +
               DumpLine(a);
    }
    if (name == "expectLog") {
        if (a.is_string() && !a.get<std::string>().empty()) return "";
        return "expectLog wants the text a log line contains, got " + DumpLine(a);
    }
    if (name == "dump") {
        if (a == "store" || a == "scene" || a == "fields" || a == "db" || a == "requests" ||
            a == "sounds")
            return "";
        return "dump wants \"store\", \"scene\", \"fields\", \"db\", \"requests\" or \"sounds\", "
               "got " +
               DumpLine(a);
    }
    if (name == "expectSounds") {
        const std::string want =
            "expectSounds wants a list of sound names or an object of names and counts (a "
            "count or [least, most]), got ";
        // An empty list passes, whereas an empty object is refused below.
        if (a.is_array()) {
            for (const auto& n : a)
                if (!n.is_string() || n.get<std::string>().empty()) return want + DumpLine(a);
            return "";
        }
        if (!a.is_object() || a.empty()) return want + DumpLine(a);
        for (const auto& [n, c] : a.items()) {
            const bool one = AsInt64(c) && *AsInt64(c) >= 0;
            // Both ends must be whole and not negative, and least may equal most: [2, 2] passes,
            // [3, 1] does not.
            const bool range = c.is_array() && c.size() == 2 && AsInt64(c[0]) && AsInt64(c[1]) &&
                               *AsInt64(c[0]) >= 0 && *AsInt64(c[0]) <= *AsInt64(c[1]);
            if (n.empty() || !(one || range)) return want + DumpLine(a);
        }
        return "";
    }
    if (name == "expectMusic") {
        if (a == "playing" || a == "stopped") return "";
        return "expectMusic wants \"playing\" or \"stopped\", got " + DumpLine(a);
    }
    if (name == "db") {
        if (!a.is_object())
            return "db wants an object of paths and JSON values, got " + DumpLine(a);
        // Only the paths are checked; the values may be JSON of any kind.
        for (const auto& [path, v] : a.items())
            if (!path.ends_with(".json")) return "db: the path " + Quote(path) + " has no .json";
        return "";
    }
    if (name == "type") {
        std::string e = CheckMembers(a, name, {"at", "text"}, {});
        if (!e.empty()) return e;
        return a["text"].is_string() ? "" : "type: \"text\" wants a string";
    }
    if (name == "device") {
        // The name "first" passes like others; Play::Run registers it for the run's own store.
        if (a.is_string() && !a.get<std::string>().empty() &&
            a.get<std::string>().find_first_of("/\\.") == std::string::npos)
            return "";
        return "device wants a name without \"/\", \"\\\" or \".\", got " + DumpLine(a);
    }
    if (name == "clipboard") {
        if (a.is_string()) return "";
        if (a.is_object() && a.size() == 1 && a.contains("change") && AsInt64(a["change"]) &&
            *AsInt64(a["change"]) >= 0)
            return "";
        return "clipboard wants a text or {\"change\": INDEX}, got " + DumpLine(a);
    }
    if (name == "remember") {
        std::string e = CheckMembers(a, name, {"component", "field", "as"}, {"at"});
        if (!e.empty()) return e;
        return a["as"].is_string() && !a["as"].get<std::string>().empty()
                   ? ""
                   : "remember: \"as\" wants a name";
    }
    if (name == "expectStoreLike") {
        std::string e = CheckMembers(a, name, {"device"}, {"except"});
        if (!e.empty()) return e;
        // CheckMembers makes sure "device" is there but not that it is a string.
        if (!a["device"].is_string()) return "expectStoreLike: \"device\" wants a name";
        if (a.contains("except")) {
            if (!a["except"].is_array()) return "expectStoreLike: \"except\" wants a list of keys";
            for (const auto& k : a["except"])
                if (!k.is_string()) return "expectStoreLike: \"except\" wants a list of keys";
        }
        return "";
    }
    return "unknown step " + Quote(name);
}

// Steps that make sense before the app has started.
bool RunsBeforeScene(const std::string& name) {
    // Neither set nor expect is listed, so a scenario can touch the store only once a scene step
    // has come.
    return name == "scene" || name == "clock" || name == "network" || name == "ads" ||
           name == "width" || name == "db" || name == "dbServer" || name == "device" ||
           name == "clipboard";
}

}  // namespace

std::optional<std::int64_t> AsInt64(const Json& j) {
    // Unsigned values must be tested first, because is_number_integer is true for them as well and
    // a large one would wrap to a negative number. 9223372036854775807 is returned, one more gives
    // nullopt.
    if (j.is_number_unsigned()) {
        auto u = j.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return std::nullopt;
        return static_cast<std::int64_t>(u);
    }
    if (j.is_number_integer()) return j.get<std::int64_t>();
    return std::nullopt;
}

// Goes through DumpLine, so names and JSON values look alike in messages.
std::string Quote(std::string_view s) {
    return DumpLine(Json(std::string(s)));
}

// Splits the text into steps; the first bad line ends it with a message.
bool ParseScenario(std::string_view text, const std::string& file, std::vector<Step>& steps,
                   std::ostream& err) {
    bool sceneSeen = false;
    int lineNo = 0;
    std::size_t pos = 0;
    // After a final newline pos equals the size, which gives one more empty line that is skipped
    // below. Taking the last line sets pos past the size and ends the loop. An empty text is
    // accepted and yields no steps.
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        // The byte order mark has to go before the line is looked at, or a first line starting
        // with '#' would not be seen as a comment.
        if (lineNo == 1 && line.starts_with("\xEF\xBB\xBF")) line.remove_prefix(3);
        // Dropping '\r' lets files with Windows line ends read the same.
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.remove_suffix(1);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
        // Skipped lines have been counted already, so messages give the line number an editor
        // shows.
        if (line.empty() || line.front() == '#') continue;

        auto where = [&] { return file + ":" + std::to_string(lineNo) + ": "; };
        // The last argument turns exceptions off; a syntax error comes back as a discarded value
        // instead.
        Json j = Json::parse(line.begin(), line.end(), nullptr, false);
        if (j.is_discarded()) {
            constexpr std::size_t kShown = 80;
            err << where() << "not valid JSON: " << line.substr(0, kShown)
                << (line.size() > kShown ? "..." : "") << "\n";
            return false;
        }
        // Exactly one member is required, which is what lets begin() below stand for the whole
        // step.
        if (!j.is_object() || j.size() != 1) {
            err << where() << "a step is an object with one member, such as {\"frames\": 1}";
            if (j.is_object()) err << "; this one has " << j.size();
            err << "\n";
            return false;
        }
        Step s{lineNo, j.begin().key(), j.begin().value()};
        if (std::string e = CheckStep(s.name, s.arg); !e.empty()) {
            err << where() << e << "\n";
            return false;
        }
        // The flag drops again at a device step: in scene, frames, device, frames the second
        // frames is refused until another scene comes.
        if (!sceneSeen && !RunsBeforeScene(s.name)) {
            err << where() << Quote(s.name)
                << " comes before any scene: start with {\"scene\": NAME}\n";
            return false;
        }
        // Another device is a new app: it starts with a scene of its own.
        sceneSeen = s.name != "device" && (sceneSeen || s.name == "scene");
        // Comes last because the move empties s, whose name is still needed above. After a bad
        // line, steps keeps those before it, so callers must go by the result.
        steps.push_back(std::move(s));
    }
    return true;
}

}  // namespace qv::scenario
