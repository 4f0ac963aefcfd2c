#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

struct RunnerOptions {
    std::string storePath;  // empty: a temporary file, removed after the run
    bool fresh = false;     // delete the store file and its backup before each scenario
    int screenWidth = 1080;
    int screenHeight = 1920;
    float dt = 1.0f / 60.0f;  // seconds per frame
    bool echoLog = false;     // copy the engine's log lines to standard error
};

// Plays scenario files (JSON Lines, one step a line) against the installed game in a headless
// host, one fresh host per file. Prints and dumps go to `out`; failed expectations and bad
// scenarios to `err`, one line each, as "FILE:LINE: ...".
class ScenarioRunner {
  public:
    static constexpr int kPassed = 0;
    static constexpr int kFailed = 1;             // an expectation did not hold
    static constexpr int kBad = 2;                // a bad scenario or usage
    static constexpr int kMaxScreenSide = 16384;  // pixels, for --width, --height and steps

    explicit ScenarioRunner(RunnerOptions options = {});

    // Stops at the first failed expectation or bad step.
    int Run(const std::string& file, std::ostream& out, std::ostream& err) const;
    // Plays scenario text; `name` stands for the file in messages.
    int RunText(std::string_view text, const std::string& name, std::ostream& out,
                std::ostream& err) const;
    // Reads scenario text and checks every step without playing it: kPassed, or kBad with the
    // first bad line's message.
    int Check(std::string_view text, const std::string& name, std::ostream& err) const;
    // Each file in turn; the worst exit code.
    int RunAll(const std::vector<std::string>& files, std::ostream& out, std::ostream& err) const;

    const RunnerOptions& options() const { return options_; }

  private:
    RunnerOptions options_;
};

// The command line without the program name: parses the options, runs and returns the exit
// code. --help prints the usage to `out` and returns 0.
int RunnerCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
std::string RunnerUsage();

}  // namespace qv
