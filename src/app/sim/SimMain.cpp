// quorvane-sim: a bot plays the game headless and reports on its pacing. See --help.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "app/sim/BalanceReport.h"
#include "app/sim/Simulation.h"
#include "app/sim/StepCheck.h"

namespace {

// Turns the command line into simulation options, plays one game or the standard set of four,
// prints a summary of each and, if asked, writes a report folder. Main() reads the arguments from
// left to right and stops at the first bad one, so nothing is simulated until the whole line is
// accepted. Finished runs gather in one list, which feeds the report and then decides the exit
// code: 0 when neither play nor projection met a problem, 1 when one did. Bad usage, a report that
// can't be written and an exception all end with 2.
constexpr const char* kUsage = R"(usage: quorvane-sim [OPTIONS]

A bot plays a fresh game headless, through taps and drags, at many times real speed, and
reports when it reached each level, kind and upgrade, its money and income over time and how
long it had nothing useful to do. Exits with 0 when every check held (no dead end, every
amount inside 64 bits), 1 when a run met a problem, 2 for bad usage.

Options:
  --hours H     hours of play to simulate (default 10)
  --seed N      seed of the bot's choices: guide or skip, reaction times (default 1)
  --ads         watch rewarded videos (the headless fake advert service pays every one)
  --ads-per-hour N
                with --ads, at most N videos in any hour of play (default 6; 0: no limit)
  --no-welcome-video
                with --ads, close the welcome-back (offline gift) panel without its video
  --no-free-item
                leave the shop's free item (which needs no video) alone
  --sessions M  play in sessions of M minutes, quitting the game in between while the clock
                moves on, so restarts and the offline gift are played (default: one sitting)
  --per-day N   sessions a day, spread over 08:00 to 24:00 (default 6)
  --days D      with --sessions, play D calendar days instead of --hours of play
  --until-level L
                stop once level L is reached
  --dt S        frame step in seconds, above 0 and at most 0.1 (default 1/60, a phone's)
  --standard    the standard set, same seed: H hours without adverts and H with, in one
                sitting; two players in six sessions of six minutes a day until level 13
                (one watching videos and the welcome-back video, one never watching; at
                most 30 and 40 days); the frame-step table and the lap of each Line step
  --out DIR     write the series and events as CSV, the charts as SVG and README.md into DIR
  --trace       print every decision of the bot to standard error
  --watch       print once an hour of play the store's key count and saved size, the
                process's resident memory and the frames' cost, to standard error
  -h, --help    show this text
)";

// The range leaves out `lo` and takes in `hi`, so a `lo` of 0.0 means above zero. On failure `out`
// keeps its value, so a caller can pass an option field that already holds its default.
bool ParseDouble(const std::string& s, double lo, double hi, double& out) {
    // An empty text would pass the end test below, since there nothing read and nothing left over
    // look the same.
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(s.c_str(), &end);
    // The end pointer must reach the end of the text, so "10h" is refused although strtod reads 10
    // from it. strtod also accepts "inf" and "nan"; nan would slip past both range comparisons,
    // hence the finite test.
    if (errno != 0 || end != s.c_str() + s.size() || !std::isfinite(v) || v <= lo || v > hi)
        return false;
    out = v;
    return true;
}

bool ParseSeed(const std::string& s, unsigned long long& out) {
    // strtoull accepts a minus sign and wraps the value round: "-1" would become the largest seed
    // instead of an error.
    if (s.empty() || s[0] == '-') return false;
    char* end = nullptr;
    // strtoull sets errno on failure but does not reset it on success, so an old value has to go
    // first. A number too large for the type then shows up as ERANGE.
    errno = 0;
    const unsigned long long v = std::strtoull(s.c_str(), &end, 10);
    if (errno != 0 || end != s.c_str() + s.size()) return false;
    out = v;
    return true;
}

void Summary(const qv::BalanceReport::Run& run) {
    const auto& r = run.result;
    std::cout << run.name << ": " << qv::BalanceReport::Clock(r.seconds) << " played in "
              << r.wallSeconds << " s (" << static_cast<long long>(r.seconds / r.wallSeconds)
              << "x real time, " << r.frames << " frames); level " << r.samples.back().level
              << ", best kind " << r.samples.back().bestKind << ", money " << r.samples.back().money
              << "; first level-up " << qv::BalanceReport::Clock(r.firstLevelUp)
              << "; nothing to do for " << qv::BalanceReport::Clock(r.idle);
    // The calendar time includes the hours the game was closed, so it differs from the played time
    // above once there was a restart.
    if (r.sessions > 1)
        std::cout << "; " << r.sessions << " sessions over " << qv::BalanceReport::Clock(r.calendar)
                  << " on the clock";
    std::cout << "\n";
    std::cout << "  carried on to " << r.options.headroomHours
              << " hours at the most the lane can pay (" << r.headroom.maxIncome
              << " a second): money at most " << r.headroom.money << ", prices at most "
              << r.headroom.worstPrice << " (" << r.headroom.worstPriceKind
              << "), purchase counts at most " << r.headroom.worstCount << "\n";
    // Problems met in play come first; the ones after them were only projected for the later
    // horizon and did not happen in the run.
    for (const std::string& p : r.problems) std::cout << "  problem: " << p << "\n";
    for (const std::string& p : r.headroom.problems)
        std::cout << "  problem by " << r.options.headroomHours << " hours: " << p << "\n";
}

int Main(const std::vector<std::string>& args) {
    qv::Simulation::Options o;
    bool standard = false;
    std::string out;
    // Put together again word by word as the options are read, and handed to the report at the
    // end.
    std::string command = "quorvane-sim";
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        command += " " + a;
        // Takes the next argument as the option's value and moves `i` past it, so the loop does
        // not read it as an option too. At the end of the line it returns false, and the || at
        // each call then skips the parser.
        auto value = [&](std::string& v) {
            if (i + 1 >= args.size()) return false;
            v = args[++i];
            command += " " + v;
            return true;
        };
        std::string v;
        if (a == "-h" || a == "--help") {
            std::cout << kUsage;
            return 0;
        } else if (a == "--ads") {
            o.ads = true;
        } else if (a == "--standard") {
            standard = true;
        } else if (a == "--trace") {
            o.trace = &std::cerr;
        } else if (a == "--watch") {
            o.watch = &std::cerr;
        } else if (a == "--hours") {
            if (!value(v) || !ParseDouble(v, 0.0, 10000.0, o.hours)) {
                std::cerr << "quorvane-sim: --hours wants hours above 0\n";
                return 2;
            }
        } else if (a == "--no-welcome-video") {
            o.watchOfflineGift = false;
        } else if (a == "--no-free-item") {
            o.freeItem = false;
        } else if (a == "--ads-per-hour") {
            // The lower bound is exclusive, so it sits a hair below zero to let 0 through, which
            // stands for no limit.
            if (!value(v) || !ParseDouble(v, -1e-9, 3600.0, o.adsPerHour)) {
                std::cerr << "quorvane-sim: --ads-per-hour wants a number from 0\n";
                return 2;
            }
        } else if (a == "--sessions") {
            if (!value(v) || !ParseDouble(v, 0.0, 1440.0, o.sessionMinutes)) {
                std::cerr << "quorvane-sim: --sessions wants minutes above 0\n";
                return 2;
            }
        } else if (a == "--per-day" || a == "--until-level") {
            // Read as a double so that one parser serves every number; the floor test then refuses
            // 2.5, and the exclusive lower bound refuses 0. The two options differ only in their
            // upper bound and in the field they set.
            double n = 0.0;
            if (!value(v) || !ParseDouble(v, 0.0, a == "--per-day" ? 48.0 : 14.0, n) ||
                n != std::floor(n)) {
                std::cerr << "quorvane-sim: " << a << " wants a whole number above 0\n";
                return 2;
            }
            (a == "--per-day" ? o.sessionsPerDay : o.stopAtLevel) = static_cast<int>(n);
        } else if (a == "--days") {
            if (!value(v) || !ParseDouble(v, 0.0, 3650.0, o.days)) {
                std::cerr << "quorvane-sim: --days wants days above 0\n";
                return 2;
            }
        } else if (a == "--dt") {
            // Range-checked as a double and narrowed afterwards, because the option itself is a
            // float.
            double dt = 0.0;
            if (!value(v) || !ParseDouble(v, 0.0, 0.1, dt)) {
                std::cerr << "quorvane-sim: --dt wants seconds above 0 and at most 0.1\n";
                return 2;
            }
            o.dt = static_cast<float>(dt);
        } else if (a == "--seed") {
            unsigned long long seed = 0;
            if (!value(v) || !ParseSeed(v, seed)) {
                std::cerr << "quorvane-sim: --seed wants a whole number from 0\n";
                return 2;
            }
            o.seed = seed;
        } else if (a == "--out") {
            // An empty name is refused because an empty `out` means further down that no report
            // was asked for.
            if (!value(out) || out.empty()) {
                std::cerr << "quorvane-sim: --out wants a folder\n";
                return 2;
            }
        } else {
            std::cerr << "quorvane-sim: unknown option " << a << " (see --help)\n";
            return 2;
        }
    }

    // Checked after the loop so that the two options may come in either order. Without sessions
    // the simulation would ignore the days and play by hours.
    if (o.days > 0.0 && o.sessionMinutes <= 0.0) {
        std::cerr << "quorvane-sim: --days needs --sessions\n";
        return 2;
    }
    std::vector<qv::BalanceReport::Run> runs;
    if (standard) {
        // Both start from the user's options, so seed, hours, frame step and bot settings are
        // shared and the adverts are the only difference between the two runs.
        qv::Simulation::Options plain = o, ads = o;
        plain.ads = false;
        ads.ads = true;
        // Zero minutes means one sitting, whatever --sessions said.
        plain.sessionMinutes = ads.sessionMinutes = 0.0;
        runs.push_back({"no adverts", "noads", "#1f5fbf", qv::Simulation(plain).Run()});
        Summary(runs.back());
        runs.push_back({"with adverts", "ads", "#d9480f", qv::Simulation(ads).Run()});
        Summary(runs.back());
        // Six sessions of six minutes a day until the last era, as most players come back.
        qv::Simulation::Options typical = o;
        // These settings override the user's, so the pair keeps its shape; seed, frame step and
        // the rest still come from the command line. With sessions and days both set, the run ends
        // by calendar or level and the hours have no effect.
        typical.ads = true;
        typical.watchOfflineGift = true;
        typical.sessionMinutes = 6.0;
        typical.sessionsPerDay = 6;
        typical.stopAtLevel = 13;
        typical.days = 30.0;
        // A trace therefore covers only the two single-sitting runs above.
        typical.trace = nullptr;
        qv::Simulation::Options never = typical;
        never.ads = false;
        // Copied from `typical` after all its fields are set, so only the adverts and the longer
        // limit differ.
        never.days = 40.0;
        runs.push_back(
            {"sessions, videos", "sessions-ads", "#2b8a3e", qv::Simulation(typical).Run()});
        Summary(runs.back());
        runs.push_back(
            {"sessions, no videos", "sessions-noads", "#862e9c", qv::Simulation(never).Run()});
        Summary(runs.back());
    } else {
        // Name and prefix tell sessions from one sitting, while the colour below follows the
        // adverts alone.
        const bool s = o.sessionMinutes > 0.0;
        std::string name = o.ads ? "with adverts" : "no adverts";
        std::string prefix = o.ads ? "ads" : "noads";
        if (s) {
            name = o.ads ? "sessions, videos" : "sessions, no videos";
            prefix = "sessions-" + prefix;
        }
        runs.push_back({name, prefix, o.ads ? "#d9480f" : "#1f5fbf", qv::Simulation(o).Run()});
        Summary(runs.back());
    }
    // These stay empty outside the standard set and go to the report either way.
    std::vector<qv::StepCheck::Row> steps, laps;
    std::vector<qv::Simulation::Result> stepRuns;
    if (standard) {
        steps = qv::StepCheck::Table();
        laps = qv::StepCheck::LineTable();
        // The same game at half the default frame step, at the chosen one and at twice the
        // default, to compare results across steps. With the default options these are 1/120, 1/60
        // and 1/30 s.
        for (float dt : {1.0f / 120.0f, o.dt, 1.0f / 30.0f}) {
            qv::Simulation::Options s = o;
            s.ads = false;
            // At most one hour each; a shorter --hours is kept.
            s.hours = std::min(o.hours, 1.0);
            s.dt = dt;
            s.trace = nullptr;
            stepRuns.push_back(qv::Simulation(s).Run());
        }
    }

    if (!out.empty()) {
        // With an error code the call does not throw, and a folder that already exists is no
        // error. The || below then starts the report only if the folder is there, and `ec` picks
        // which message to print.
        std::error_code ec;
        std::filesystem::create_directories(out, ec);
        std::string error;
        if (ec || !qv::BalanceReport::Write(out, runs, steps, laps, stepRuns, command, error)) {
            std::cerr << "quorvane-sim: " << (ec ? "cannot make " + out : error) << "\n";
            return 2;
        }
        std::cout << "report written to " << out << "/README.md\n";
    }
    bool held = true;
    // Takes in the projected problems as well: a run that played without trouble still gives 1 if
    // its amounts could outgrow their limits by the headroom horizon.
    for (const auto& r : runs)
        held = held && r.result.problems.empty() && r.result.headroom.problems.empty();
    return held ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        // Skips the program's own name. Filesystem calls and allocations may throw, and the
        // handler turns that into a message and code 2.
        return Main(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& e) {
        std::cerr << "quorvane-sim: " << e.what() << "\n";
        return 2;
    }
}
