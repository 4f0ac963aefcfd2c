#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/RestClient.h"

namespace qv {

class PrefStore;

// The desktop's REST client: libcurl's multi interface, driven by Poll() (once a frame, on
// the game thread), so transfers run without a thread of their own and every callback comes
// from Poll. Certificates are always checked; plain http is taken only for the loopback
// address, every other host needs https; redirects are not followed. Each request carries the
// install's secret in the header the profile server expects. An answer beyond the size limit,
// a request past its time-outs or one that cannot start fails with status 0.
//
// Reachability is the last request's outcome: whether the database's host answered at all.
// While it did not, the client tries to connect to it now and then on its own, so the signal
// comes back when the network or the database does, without waiting for the game to ask.
class CurlRestClient final : public RestClient {
  public:
    CurlRestClient();
    ~CurlRestClient() override;
    CurlRestClient(const CurlRestClient&) = delete;
    CurlRestClient& operator=(const CurlRestClient&) = delete;

    long connectTimeoutMs = 5000;
    long totalTimeoutMs = 10000;
    std::size_t maxAnswerBytes = 256 * 1024;
    // Requests open at once; more fail at once rather than pile up.
    std::size_t maxOpen = 32;
    // How long after a request that got no answer the host is tried again.
    long probeIntervalMs = 3000;
    // Called from Poll, before the callbacks, whenever the outcome of a request or a
    // connection try differs from the one before: true when the host answered.
    std::function<void(bool answered)> onReachability;

    // Where the install secret lives; it is made on the first request that needs it.
    void SetPrefs(PrefStore* prefs) { prefs_ = prefs; }

    void Put(const std::string& path, const std::string& jsonBody, Callback done = {}) override;
    void Get(const std::string& path, Callback done) override;
    void Post(const std::string& path, const std::string& jsonBody, Callback done) override;
    void Poll() override;

    std::size_t Open() const;
    // Whether the last request (or try) was answered; true before the first.
    bool Reachable() const { return reachable_; }

    // True for an address this client may send to: https anywhere, http only to 127.0.0.0/8,
    // localhost or [::1]; never one with a user name in it.
    static bool AllowedUrl(std::string_view url);

    struct Transfer;  // one request in flight

  private:
    void Start(const char* method, const std::string& path, const std::string* body, Callback done);
    void Fail(Callback done);
    // A connection try to the base address's host, with no request sent.
    void Probe();
    void Outcome(bool answered);

    PrefStore* prefs_ = nullptr;
    std::string secret_;
    void* multi_ = nullptr;  // CURLM
    std::vector<std::unique_ptr<Transfer>> open_;
    std::vector<Callback> failed_;  // answered at the next Poll, with no answer
    bool reachable_ = true;
    std::chrono::steady_clock::time_point lastTry_{};
};

}  // namespace qv
