#pragma once

#include <string>
#include <vector>

#include "app/sim/Simulation.h"
#include "app/sim/StepCheck.h"

namespace qv {

// Turns simulated runs into what a designer reads: the series and events as CSV, the charts
// as SVG (money on a log scale, the level steps, income per second, the best kind) and a
// short Markdown report comparing the runs.
class BalanceReport {
  public:
    struct Run {
        std::string name;    // "no adverts", "with adverts"
        std::string prefix;  // file name prefix: "noads", "ads"
        std::string colour;
        Simulation::Result result;
    };

    static std::string SeriesCsv(const Simulation::Result& r);
    static std::string EventsCsv(const Simulation::Result& r);
    // Chart file name and SVG text, for money, levels, income and kinds.
    static std::vector<std::pair<std::string, std::string>> Charts(const std::vector<Run>& runs);
    // `stepRuns`: the same bot for a short stretch at other frame steps, to compare with.
    // `laps`: what each "Line" step does to a runner's pay (StepCheck::LineTable).
    static std::string Markdown(const std::vector<Run>& runs,
                                const std::vector<StepCheck::Row>& steps,
                                const std::vector<StepCheck::Row>& laps,
                                const std::vector<Simulation::Result>& stepRuns,
                                const std::string& command);
    // Writes every file into `dir` (which must exist): CSVs, charts and README.md. False
    // with `error` set when a file cannot be written.
    static bool Write(const std::string& dir, const std::vector<Run>& runs,
                      const std::vector<StepCheck::Row>& steps,
                      const std::vector<StepCheck::Row>& laps,
                      const std::vector<Simulation::Result>& stepRuns, const std::string& command,
                      std::string& error);

    // The wait for each new kind, in play time: the longest one and the largest growth of one
    // wait of at least two minutes over the one before.
    struct Waits {
        double longest = 0.0;
        int longestKind = 0;
        double growth = 0.0;
        int growthKind = 0;
    };
    static Waits KindWaits(const Simulation::Result& r);
    // Calendar day (1: the first) on which a session run reached `level`; 0 when it did not.
    static int DayOfLevel(const Simulation::Result& r, int level);

    // "1:02:03" for game seconds.
    static std::string Clock(double seconds);
};

}  // namespace qv
