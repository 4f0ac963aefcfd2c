#include "platform/Log.h"

#include <cstdio>

#ifdef __EMSCRIPTEN__
#include <emscripten/console.h>
#endif

namespace qv {

namespace {
void Echo(std::string_view line) {
#ifdef __EMSCRIPTEN__
    // Straight to the page's error output: the C library's stream hands the page one
    // character at a time, a cost a slow phone's start feels with a few dozen lines.
    _emscripten_err(std::string(line).c_str());
#else
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
#endif
}
}  // namespace

void Log::Write(std::string_view line) {
    std::lock_guard lock(mutex_);
    if (echo_) Echo(line);
    lines_.emplace_back(line);
    ++written_;
    if (lines_.size() > kKeptLines) lines_.pop_front();
}

std::vector<std::string> Log::Lines() const {
    std::lock_guard lock(mutex_);
    return {lines_.begin(), lines_.end()};
}

bool Log::Contains(std::string_view fragment) const {
    std::lock_guard lock(mutex_);
    for (const auto& l : lines_)
        if (l.find(fragment) != std::string::npos) return true;
    return false;
}

std::uint64_t Log::Written() const {
    std::lock_guard lock(mutex_);
    return written_;
}

std::vector<std::string> Log::LinesSince(std::uint64_t mark) const {
    std::lock_guard lock(mutex_);
    // The kept lines are the last ones written.
    const std::uint64_t first = written_ - lines_.size();
    const std::uint64_t skip = mark > first ? mark - first : 0;
    if (skip >= lines_.size()) return {};
    return {lines_.begin() + static_cast<std::ptrdiff_t>(skip), lines_.end()};
}

void Log::Clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

void Log::SetEcho(bool echo) {
    std::lock_guard lock(mutex_);
    echo_ = echo;
}

}  // namespace qv
