#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// The platform log: plain diagnostic lines, no levels. Lines are echoed to standard error
// (unless muted) and the most recent ones are kept so tests and tools can read them back.
class Log {
  public:
    void Write(std::string_view line);

    std::vector<std::string> Lines() const;
    bool Contains(std::string_view fragment) const;
    // Lines written so far, kept or not: a mark for LinesSince.
    std::uint64_t Written() const;
    // The kept lines written after `mark`; lines older than the kept ones are gone.
    std::vector<std::string> LinesSince(std::uint64_t mark) const;
    void Clear();
    void SetEcho(bool echo);

  private:
    static constexpr std::size_t kKeptLines = 4096;
    mutable std::mutex mutex_;
    std::deque<std::string> lines_;
    std::uint64_t written_ = 0;
    bool echo_ = true;
};

}  // namespace qv
