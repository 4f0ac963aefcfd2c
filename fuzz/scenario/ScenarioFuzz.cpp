// The scenario reader: any text is read into steps or refused with a message naming its line.
// Scenarios that read and are short (a few hundred frames at most) are then played against the
// game too, so every step's handling of odd places, paths, fields and calls is reached.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "app/scenario/ScenarioRunner.h"

namespace {

// Frames the steps would play, counted the way the runner plays them; -1 when too many to
// try here or a line is not a step (the reader has refused it already).
long long FramesToPlay(std::string_view text) {
    long long frames = 0;
    for (std::size_t pos = 0; pos <= text.size();) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        const auto j = nlohmann::json::parse(line.begin(), line.end(), nullptr, false, true);
        if (j.is_discarded() || !j.is_object() || j.size() != 1) continue;
        const std::string& name = j.begin().key();
        const auto& a = j.begin().value();
        if (name == "frames" && a.is_number())
            frames += static_cast<long long>(a.get<double>());
        else if (name == "seconds" && a.is_number())
            frames += static_cast<long long>(a.get<double>() * 60.0) + 1;
        else if (name == "drag")
            frames += 21;
        else if (name == "scene" || name == "restart")
            frames += 30;  // a scene build
        else
            frames += 2;
        if (frames > 600) return -1;
    }
    return frames;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    if (size > 16 * 1024) return -1;
    const std::string_view text(reinterpret_cast<const char*>(bytes), size);
    const qv::ScenarioRunner runner;
    std::ostringstream out, err;
    const int read = runner.Check(text, "fuzz", err);
    if (read != qv::ScenarioRunner::kPassed) {
        // A refusal always says where and why.
        if (read != qv::ScenarioRunner::kBad || err.str().rfind("fuzz:", 0) != 0) std::abort();
        return 0;
    }
    if (FramesToPlay(text) < 0) return 0;
    const int played = runner.RunText(text, "fuzz", out, err);
    if (played < qv::ScenarioRunner::kPassed || played > qv::ScenarioRunner::kBad) std::abort();
    return 0;
}
