/*
 * Limits how often each client may act, using buckets that are refilled lazily from elapsed time
 * when they are next looked at, with no timer. Take does its work under mutex_; Refill and Prune
 * take no lock themselves and rely on it being held.
 */
#include "RateLimiter.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace qv::db {

// A rate that is not positive becomes 1, since Take divides by it, and a burst below 1 becomes 1,
// since such a bucket could never hold a whole token.
RateLimiter::RateLimiter(double rate, double burst, Clock clock)
    : rate_(rate > 0 ? rate : 1), burst_(burst >= 1 ? burst : 1), clock_(std::move(clock)) {
    if (!clock_) clock_ = [] { return std::chrono::steady_clock::now(); };
}

std::string RateLimiter::ClientKey(const std::string& address) {
    in6_addr v6{};
    if (address.find(':') != std::string::npos && inet_pton(AF_INET6, address.c_str(), &v6) == 1) {
        // IPv4 mapped into IPv6 is still one IPv4 client.
        static constexpr unsigned char kMapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
        if (std::memcmp(v6.s6_addr, kMapped, sizeof kMapped) == 0) return address;
        // Clearing the low 8 bytes gives all addresses of one /64 the same key.
        std::memset(v6.s6_addr + 8, 0, 8);
        char text[INET6_ADDRSTRLEN] = {};
        inet_ntop(AF_INET6, &v6, text, sizeof text);
        return std::string(text) + "/64";
    }
    return address;
}

void RateLimiter::Refill(Bucket& b, std::chrono::steady_clock::time_point now) const {
    const double seconds = std::chrono::duration<double>(now - b.last).count();
    // Take reads the clock before it locks, so now can lie before last; the test keeps that from
    // removing tokens.
    if (seconds > 0) b.tokens = std::min(burst_, b.tokens + seconds * rate_);
    b.last = now;
}

void RateLimiter::Prune(std::chrono::steady_clock::time_point now) {
    for (auto it = buckets_.begin(); it != buckets_.end();) {
        Refill(it->second, now);
        // A full bucket equals the one a new client gets, so erasing it loses nothing.
        if (it->second.tokens >= burst_)
            it = buckets_.erase(it);
        else
            ++it;
    }
}

bool RateLimiter::Take(const std::string& address, int& retryAfterSeconds) {
    const auto now = clock_();
    std::lock_guard lock(mutex_);
    if (buckets_.size() >= kPruneAt) Prune(now);
    auto [it, fresh] = buckets_.try_emplace(ClientKey(address), Bucket{burst_, now});
    Bucket& b = it->second;
    if (!fresh) Refill(b, now);
    if (b.tokens >= 1) {
        b.tokens -= 1;
        return true;
    }
    // Rounded up, so a token is there when the wait ends: with 0.5 tokens at 0.25 a second, 0.5 /
    // 0.25 = 2 s.
    retryAfterSeconds = std::max(1, static_cast<int>(std::ceil((1 - b.tokens) / rate_)));
    return false;
}

}  // namespace qv::db
