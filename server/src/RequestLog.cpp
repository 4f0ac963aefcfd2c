/*
 * Turns a finished request into one line of text and appends it to a stream. Line does the
 * formatting without touching shared state, and Write adds the current time and guards the stream,
 * so several threads may log through one object.
 */
#include "RequestLog.h"

#include <ctime>

namespace qv::db {

namespace {

constexpr std::size_t kMaxLogged = 200;

void AppendClean(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::size_t n = 0;
    for (unsigned char c : text) {
        // The limit counts input bytes, not output: 200 escaped bytes still fill 600 characters
        // before the dots.
        if (++n > kMaxLogged) {
            out += "...";
            return;
        }
        // Space is escaped too, since it separates the fields; a newline becomes %0A and cannot
        // start a false line.
        if (c > 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
}

}  // namespace

std::string RequestLog::Line(std::string_view method, std::string_view target, int status,
                             std::chrono::steady_clock::duration elapsed,
                             std::chrono::system_clock::time_point when) {
    const std::time_t t = std::chrono::system_clock::to_time_t(when);
    std::tm utc{};
    gmtime_r(&t, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
    if (const auto query = target.find('?'); query != std::string_view::npos)
        target = target.substr(0, query);
    std::string line = stamp;
    line += ' ';
    AppendClean(line, method);
    line += ' ';
    AppendClean(line, target);
    char tail[64];
    std::snprintf(tail, sizeof tail, " %d %.2fms\n", status,
                  std::chrono::duration<double, std::milli>(elapsed).count());
    line += tail;
    return line;
}

void RequestLog::Write(std::string_view method, std::string_view target, int status,
                       std::chrono::steady_clock::duration elapsed) {
    // A null stream turns logging off.
    if (!out_) return;
    const std::string line =
        Line(method, target, status, elapsed, std::chrono::system_clock::now());
    // The line is built before locking, then written whole and flushed under the lock, so lines do
    // not mix.
    std::lock_guard lock(mutex_);
    std::fwrite(line.data(), 1, line.size(), out_);
    std::fflush(out_);
}

}  // namespace qv::db
