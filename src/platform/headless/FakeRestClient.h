#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "platform/RestClient.h"

namespace qv {

// An in-memory JSON database behind a fake network. Requests complete, in the order they were
// made, at the next Poll(): a PUT of valid JSON to a ".json" path replaces the stored value, a
// GET answers it or "null". A request made while unreachable fails with status 0.
class FakeRestClient final : public RestClient {
  public:
    struct Request {
        std::string method;  // "PUT" or "GET"
        std::string path;
        std::string url;  // base address + path
        std::string body;
    };

    bool reachable = true;
    // When not 0, every request that reaches the server is answered with this status and
    // changes nothing.
    int serverError = 0;
    // The stored values by path; tests may seed and read them directly.
    std::map<std::string, std::string> documents;
    // Every request made, in order.
    std::vector<Request> requests;

    void Put(const std::string& path, const std::string& jsonBody, Callback done = {}) override;
    void Get(const std::string& path, Callback done) override;
    void Poll() override;

    std::size_t Pending() const { return pending_.size(); }

  private:
    struct InFlight {
        Request request;
        bool sent;  // reachable when it was made
        Callback done;
    };

    Response Serve(const Request& request);

    std::vector<InFlight> pending_;
};

}  // namespace qv
