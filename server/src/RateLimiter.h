#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>

namespace qv::db {

// A token bucket per client address: `rate` tokens a second up to `burst`. IPv6 clients are
// counted per /64, the block one subscriber usually holds. Buckets that have filled up again
// are forgotten once the table grows, so the table stays bounded.
class RateLimiter {
  public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    RateLimiter(double rate, double burst, Clock clock = {});

    // Takes a token. When none is left, answers false and the whole seconds until one is.
    bool Take(const std::string& address, int& retryAfterSeconds);

    static std::string ClientKey(const std::string& address);

  private:
    struct Bucket {
        double tokens;
        std::chrono::steady_clock::time_point last;
    };

    void Refill(Bucket& b, std::chrono::steady_clock::time_point now) const;
    void Prune(std::chrono::steady_clock::time_point now);

    static constexpr std::size_t kPruneAt = 65536;

    double rate_;
    double burst_;
    Clock clock_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace qv::db
