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

constexpr const char* kUsage = R"(usage: quorvane-sim [OPTIONS]

A bot plays a fresh game headless, through taps and drags, at many times real speed, and
reports when it reached each level, kind and upgrade, its money and income over time and how
long it had nothing useful to do. Exits with 0 when every check held (no dead end, every
amount inside 64 bits), 1 when a run met a problem, 2 for bad usage.

Options:
  --hours H     hours of play to simulate (default 10)
  --seed N      seed of the bot's choices: guide or skip, reaction times (default 1)
  --ads         watch rewarded videos (the headless fake advert service pays every one)
  --dt S        frame step in seconds, above 0 and at most 0.1 (default 1/60, a phone's)
  --standard    the standard set: H hours without adverts and H hours with, same seed, and
                the frame-step table
  --out DIR     write the series and events as CSV, the charts as SVG and README.md into DIR
  --trace       print every decision of the bot to standard error
  -h, --help    show this text
)";

bool ParseDouble(const std::string& s, double lo, double hi, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(s.c_str(), &end);
    if (errno != 0 || end != s.c_str() + s.size() || !std::isfinite(v) || v <= lo || v > hi)
        return false;
    out = v;
    return true;
}

bool ParseSeed(const std::string& s, unsigned long long& out) {
    if (s.empty() || s[0] == '-') return false;
    char* end = nullptr;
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
              << "; nothing to do for " << qv::BalanceReport::Clock(r.idle) << "\n";
    std::cout << "  carried on to " << r.options.headroomHours
              << " hours at the most the lane can pay (" << r.headroom.maxIncome
              << " a second): money at most " << r.headroom.money << ", prices at most "
              << r.headroom.worstPrice << " (" << r.headroom.worstPriceKind
              << "), purchase counts at most " << r.headroom.worstCount << "\n";
    for (const std::string& p : r.problems) std::cout << "  problem: " << p << "\n";
    for (const std::string& p : r.headroom.problems)
        std::cout << "  problem by " << r.options.headroomHours << " hours: " << p << "\n";
}

int Main(const std::vector<std::string>& args) {
    qv::Simulation::Options o;
    bool standard = false;
    std::string out;
    std::string command = "quorvane-sim";
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        command += " " + a;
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
        } else if (a == "--hours") {
            if (!value(v) || !ParseDouble(v, 0.0, 10000.0, o.hours)) {
                std::cerr << "quorvane-sim: --hours wants hours above 0\n";
                return 2;
            }
        } else if (a == "--dt") {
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
            if (!value(out) || out.empty()) {
                std::cerr << "quorvane-sim: --out wants a folder\n";
                return 2;
            }
        } else {
            std::cerr << "quorvane-sim: unknown option " << a << " (see --help)\n";
            return 2;
        }
    }

    std::vector<qv::BalanceReport::Run> runs;
    if (standard) {
        qv::Simulation::Options plain = o, ads = o;
        plain.ads = false;
        ads.ads = true;
        runs.push_back({"no adverts", "noads", "#1f5fbf", qv::Simulation(plain).Run()});
        Summary(runs.back());
        runs.push_back({"with adverts", "ads", "#d9480f", qv::Simulation(ads).Run()});
        Summary(runs.back());
    } else {
        runs.push_back({o.ads ? "with adverts" : "no adverts", o.ads ? "ads" : "noads",
                        o.ads ? "#d9480f" : "#1f5fbf", qv::Simulation(o).Run()});
        Summary(runs.back());
    }
    std::vector<qv::StepCheck::Row> steps;
    std::vector<qv::Simulation::Result> stepRuns;
    if (standard) {
        steps = qv::StepCheck::Table();
        for (float dt : {1.0f / 120.0f, o.dt, 1.0f / 30.0f}) {
            qv::Simulation::Options s = o;
            s.ads = false;
            s.hours = std::min(o.hours, 1.0);
            s.dt = dt;
            s.trace = nullptr;
            stepRuns.push_back(qv::Simulation(s).Run());
        }
    }

    if (!out.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(out, ec);
        std::string error;
        if (ec || !qv::BalanceReport::Write(out, runs, steps, stepRuns, command, error)) {
            std::cerr << "quorvane-sim: " << (ec ? "cannot make " + out : error) << "\n";
            return 2;
        }
        std::cout << "report written to " << out << "/README.md\n";
    }
    bool held = true;
    for (const auto& r : runs)
        held = held && r.result.problems.empty() && r.result.headroom.problems.empty();
    return held ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return Main(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& e) {
        std::cerr << "quorvane-sim: " << e.what() << "\n";
        return 2;
    }
}
