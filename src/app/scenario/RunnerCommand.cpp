// The scenario runner's command line: options, usage text and the run.
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#include "app/scenario/ScenarioRunner.h"

namespace qv {
namespace {

// The checks and the error texts below both read this, so the limit a user is told is the limit
// applied.
constexpr int kMaxScreenSide = ScenarioRunner::kMaxScreenSide;

// Reads the whole text as a decimal number from lo to hi. The result is written only on success,
// so a refused value leaves the option as it was.
bool ParseInt(const std::string& text, int lo, int hi, int& out) {
    int v = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    // Each test stops a different input: the error code catches empty text, a leading plus or
    // space, and numbers too large for int; the end pointer catches "1080px", where reading stops
    // at the p; the bounds catch 0 for a width.
    if (r.ec != std::errc() || r.ptr != text.data() + text.size() || v < lo || v > hi) return false;
    out = v;
    return true;
}

// Takes any notation strtod knows, so "0.02" and "2e-2" give the same duration. Like ParseInt, it
// leaves the output alone when it refuses.
bool ParseSeconds(const std::string& text, float& out) {
    // On empty text strtod stops where it began, which is also the end, so the end test below
    // could not tell it from a complete number.
    if (text.empty()) return false;
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    // strtod also reads "inf" and "nan". The finite test is needed for nan above all, because both
    // range comparisons are false for it.
    if (end != text.c_str() + text.size() || !std::isfinite(v) || v <= 0.0 || v > 1.0) return false;
    out = static_cast<float>(v);
    return true;
}

}  // namespace

// The text is a raw string printed exactly as it stands, line breaks included. Nothing ties it to
// the parser, so an option, default or step that changes elsewhere has to be changed here by hand.
std::string RunnerUsage() {
    return R"(usage: quorvane-run [OPTIONS] SCENARIO...

Plays each scenario file against the game, headless, each with a fresh app, and exits with
0 when every expectation held, 1 when one failed, 2 for a bad scenario or usage (the worst
over all files). Failures go to standard error as FILE:LINE: expected ... got ...

Options:
  --store FILE    keep the preference store in FILE (default: a temporary file, removed
                  after each scenario)
  --fresh         delete the store FILE, its backup and any half-written save before each
                  scenario, as on a fresh install
  --width PX      device screen width at start (default 1080)
  --height PX     device screen height at start (default 1920)
  --dt SECONDS    frame duration, above 0 and at most 1 (default 1/60)
  --log           copy the engine's log lines to standard error
  -h, --help      show this text

A scenario is JSON Lines: one step object per line; blank lines and lines starting with #
are skipped. Only scene, clock, network, ads, width, db and dbServer may come before the first
scene.
  {"scene": "sandbox"} or a number   load the scene, then run one frame
  {"frames": N}                      run N frames
  {"seconds": S}                     run frames until S seconds of game time have passed
  {"set": {KEY: VALUE, ...}}         write keys: string, int, or float (1.0 has a fraction)
  {"expect": {KEY: VALUE, ...}}      check type and value (floats within 1e-4; null: missing)
  {"press": PLACE} {"move": PLACE} {"release": true}
  {"tap": PLACE}                     press, one frame, release, one frame
  {"drag": [FROM, TO]}               press, 3 frames, five moves with 3 frames each,
                                     release, 3 frames
  {"call": {"component": TYPE, "at": PATH, "method": NAME, "arg": INT_OR_STRING}}
  {"expectField": {"component": TYPE, "at": PATH, "field": NAME, "equals": VALUE}}
  {"print": {"component": TYPE, "at": PATH, "field": NAME}}
                                     ("at" optional: the first TYPE in the scene; objects
                                     match on the members given, numbers within 1e-4)
  {"clock": "2026-12-23T10:00:00"}   set the local time; it then advances with game time
  {"network": false}                 device and profile server reachability: every request
                                     then fails with no answer
  {"db": {PATH: JSON, ...}}          store values in the stand-in profile database (PATH
                                     below the base address, "Users/ann-Data-1.json"), as
                                     another player's install wrote them: a nickname under
                                     "Users/" is that install's. The database keeps the real
                                     one's path, record and ownership rules.
  {"dbServer": MODE}                 the stand-in database: "up"; "down" (no request reaches
                                     it, while the device still reports a network); "failing"
                                     (every request answered 503); "limited" (every write
                                     refused as over the write limit, 429); "lossy" (writes
                                     take effect but their answers are lost)
  {"type": {"at": PATH, "text": T}}  type T into the input field at PATH as a player would:
                                     focus, the characters, end of editing
  {"ads": "reward"|"close"|"nofill"} how the next advert shows answer
  {"width": PX}                      device screen width
  {"restart": SCENE}                 quit (saving the store), start again at SCENE, one frame
  {"dump": "store"|"scene"}          print the store or the object tree as one JSON line
  {"dump": "fields"}                 print {"fields": [{"object", "component", "fields"}, ...]}:
                                     every component's readable fields, object by object
  {"dump": "db"}                     print {"db": TREE}, the stand-in database's whole tree
  {"dump": "requests"}               print {"requests": [{"method", "path", "body"}, ...]}:
                                     this app run's requests (since the last start or
                                     restart), in order, paths as sent, bodies as JSON
  {"expectLog": TEXT}                check that a log line containing TEXT was written since
                                     the previous expectLog (or the start of the scenario)
  {"dump": "sounds"}                 print {"sounds": [{"name", "pitch"}, ...], "music":
                                     "playing"|"stopped"}: each sound started since the last
                                     dump of sounds or expectSounds
  {"expectSounds": [NAME, ...]}      check that each NAME was started (as often as listed)
                                     since the last dump of sounds or expectSounds; [] checks
                                     that none was
  {"expectSounds": {NAME: N|[LEAST, MOST]}}  the same, counting each NAME
  {"expectMusic": "playing"|"stopped"}  whether the music is heard now
Fields are read by the names the components give them. A field holding a text label or an
input field reads as its text, an image as {"picture": NAME, "enabled": BOOL}, a scene object
as {"name": NAME, "active": BOOL} (active: shown in the scene), a component as the object it
sits on, an item record as {"name", "id", "value", ...}, an array as a list of those.
PLACE is an object path ("Root/Child", "#Tag/Child": first active object with the tag; the
pointer goes to the centre of its rectangle) or [x, y] in pixels of the 1080x1920 canvas.
)";
}

// Expects the arguments without the program's name. The whole line is read before anything runs,
// so options apply to every file wherever they stand, and a repeated option takes its last value.
// A usage error returns kBad at once; otherwise the result is that of RunAll. Exceptions are not
// caught here but left to the caller.
int RunnerCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    RunnerOptions options;
    std::vector<std::string> files;
    // Returns the exit code as well as printing, so that each error below can be reported and left
    // in one statement.
    auto usage = [&](const std::string& problem) {
        err << "quorvane-run: " << problem << " (see --help)\n";
        return ScenarioRunner::kBad;
    };
    bool optionsDone = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        // The length test comes first, so that an empty argument is never indexed. It also makes a
        // lone "-" a file name, not an option.
        if (optionsDone || arg.size() < 2 || arg[0] != '-') {
            files.push_back(arg);
            continue;
        }
        // Only the first "--" is swallowed. After it even "-x" or another "--" is taken as a file,
        // because the test above sees optionsDone first.
        if (arg == "--") {
            optionsDone = true;
            continue;
        }
        // Help ends the command on the spot: files already collected are not run and later
        // arguments are not looked at. A bad option before it is still reported first.
        if (arg == "-h" || arg == "--help") {
            out << RunnerUsage();
            return ScenarioRunner::kPassed;
        }
        if (arg == "--fresh") {
            options.fresh = true;
            continue;
        }
        if (arg == "--log") {
            options.echoLog = true;
            continue;
        }
        // Options with a value: "--dt 0.02" or "--dt=0.02".
        std::string value;
        // The split is at the first equals sign, so "--store=a=b" names the file "a=b". Cutting
        // arg down to the bare name lets the comparisons below serve both spellings.
        if (auto eq = arg.find('='); eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg.resize(eq);
        } else if (arg == "--store" || arg == "--width" || arg == "--height" || arg == "--dt") {
            // Only the options listed here take the next argument, so an unknown one does not
            // swallow a file name. The value is taken whatever it looks like: "--store --log"
            // names a file "--log" and does not turn logging on.
            if (i + 1 >= args.size()) return usage(arg + " needs a value");
            // Moving i past the value keeps the loop from reading it again as a file or an option.
            value = args[++i];
        }
        if (arg == "--store") {
            // Both "--store=" and an empty argument after "--store" end here.
            if (value.empty()) return usage("--store needs a file name");
            options.storePath = value;
        } else if (arg == "--width") {
            if (!ParseInt(value, 1, kMaxScreenSide, options.screenWidth))
                return usage("--width wants pixels from 1 to " + std::to_string(kMaxScreenSide));
        } else if (arg == "--height") {
            if (!ParseInt(value, 1, kMaxScreenSide, options.screenHeight))
                return usage("--height wants pixels from 1 to " + std::to_string(kMaxScreenSide));
        } else if (arg == "--dt") {
            if (!ParseSeconds(value, options.dt))
                return usage("--dt wants seconds above 0 and at most 1");
        } else {
            // The switches above are compared with the whole argument, so "--fresh=1" passes them
            // by and is refused here, named without its value.
            return usage("unknown option " + arg);
        }
    }
    // Tested after the loop, so a faulty option is reported before a missing file.
    if (files.empty()) return usage("no scenario file given");
    return ScenarioRunner(options).RunAll(files, out, err);
}

}  // namespace qv
