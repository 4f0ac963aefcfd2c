#pragma once

#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>

namespace qv::db {

// One line per request: time, method, path, status, duration. Never bodies, headers or the
// query (which may carry a token); bytes a terminal could act on are escaped.
class RequestLog {
  public:
    explicit RequestLog(std::FILE* out) : out_(out) {}

    void Write(std::string_view method, std::string_view target, int status,
               std::chrono::steady_clock::duration elapsed);

    static std::string Line(std::string_view method, std::string_view target, int status,
                            std::chrono::steady_clock::duration elapsed,
                            std::chrono::system_clock::time_point when);

  private:
    std::FILE* out_;
    std::mutex mutex_;
};

}  // namespace qv::db
