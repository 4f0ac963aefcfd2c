/*
 * Runs scenarios from a text, a file or a list of files and turns what happens into one result
 * code. Each way of running ends in RunText, which parses the whole text first, settles on a store
 * file and only then lets a Play carry out the steps. Check stops after parsing.
 */
#include "app/scenario/ScenarioRunner.h"

#include <stdlib.h>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "app/scenario/ScenarioPlay.h"
#include "app/scenario/ScenarioReader.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using scenario::ParseScenario;
using scenario::Play;
using scenario::RemoveStoreFiles;
using scenario::Step;

// A store file of the run's own, in a private folder, so restarts read back a real file.
class TempStore {
  public:
    // mkdtemp writes the final name into templ itself. dir_ is set only on success, so after a
    // failure the destructor has nothing to remove.
    bool Make(std::string& path) {
        const char* base = std::getenv("TMPDIR");
        std::string templ = std::string(base && *base ? base : "/tmp") + "/quorvane-run-XXXXXX";
        if (!mkdtemp(templ.data())) return false;
        dir_ = templ;
        path = dir_ + "/store.prefs";
        return true;
    }
    ~TempStore() {
        // With an error code remove_all reports trouble without throwing, which a destructor must
        // not do.
        std::error_code ec;
        if (!dir_.empty()) fs::remove_all(dir_, ec);
    }

  private:
    std::string dir_;
};

// One scenario file's run: a fresh host, its steps in order.

}  // namespace

ScenarioRunner::ScenarioRunner(RunnerOptions options) : options_(std::move(options)) {}

int ScenarioRunner::RunText(std::string_view text, const std::string& name, std::ostream& out,
                            std::ostream& err) const {
    std::vector<Step> steps;
    if (!ParseScenario(text, name, steps, err)) return kBad;

    // Declared before play so that it is destroyed after it: the folder must outlast a host that
    // may still use the store.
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
    // An exception ends this scenario only; RunAll still goes on to the next file.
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
    // With the error code, a path that cannot be examined counts as missing instead of throwing; a
    // folder is refused too.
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
    // Goes through all files even after a failure. Taking the maximum requires that a worse
    // outcome has a larger code.
    for (const std::string& f : files) worst = std::max(worst, Run(f, out, err));
    return worst;
}

}  // namespace qv
