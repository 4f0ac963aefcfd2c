#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/RestClient.h"

struct emscripten_fetch_t;

namespace qv {

class PrefStore;

// JSON over REST with the browser's fetch (emscripten's fetch library). Completions arrive
// from the page's event loop and wait for the next Poll, so callbacks run in a frame as on
// every other backend. The server must allow the page's origin (CORS).
class WebRestClient final : public RestClient {
  public:
    ~WebRestClient() override;

    // A header sent with every request.
    void SetHeader(std::string name, std::string value);
    // Where the install secret lives: every request carries it in the header the profile
    // server knows installs by, as the desktop's do; it is made on the first request.
    void SetPrefs(PrefStore* prefs) { prefs_ = prefs; }

    void Put(const std::string& path, const std::string& jsonBody, Callback done = {}) override;
    void Get(const std::string& path, Callback done) override;
    void Post(const std::string& path, const std::string& jsonBody, Callback done) override;
    void Poll() override;

    struct Request;  // one request under way; completes into done_

  private:
    void Send(const char* method, const std::string& path, const std::string* body, Callback done);

    std::vector<std::pair<std::string, std::string>> headers_;
    PrefStore* prefs_ = nullptr;
    std::string secret_;
    std::vector<Request*> pending_;
    std::vector<std::pair<Callback, RestResponse>> done_;
    friend void Finish(Request* r, ::emscripten_fetch_t* fetch);
};

}  // namespace qv
