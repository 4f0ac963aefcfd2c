#pragma once

#include <cstddef>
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
    void Clear();
    void SetEcho(bool echo);

  private:
    static constexpr std::size_t kKeptLines = 4096;
    mutable std::mutex mutex_;
    std::deque<std::string> lines_;
    bool echo_ = true;
};

}  // namespace qv
