#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/RestClient.h"

namespace qv {

// An in-memory JSON database behind a fake network, with the profile server's semantics: the
// data is one JSON tree, and a path ending in ".json" names a place in it, one segment per
// level (each percent-decoded). A PUT replaces the value there (null deletes it), a GET
// answers the value assembled from everything below, or null. Requests complete, in the order
// they were made, at the next Poll(); one made while unreachable fails with status 0.
class FakeRestClient final : public RestClient {
  public:
    struct Request {
        std::string method;  // "PUT" or "GET"
        std::string path;    // as sent, percent-encoding and all
        std::string url;     // base address + path
        std::string body;
    };

    FakeRestClient();
    ~FakeRestClient() override;

    bool reachable = true;
    // When not 0, every request that reaches the server is answered with this status and
    // changes nothing.
    int serverError = 0;
    // Every request made, in order.
    std::vector<Request> requests;

    void Put(const std::string& path, const std::string& jsonBody, Callback done = {}) override;
    void Get(const std::string& path, Callback done) override;
    void Poll() override;

    // Stores a value as a PUT would, at once and without a request. False (nothing changed)
    // for a path without ".json" or a body that is not JSON.
    bool Seed(const std::string& path, const std::string& json);
    // What a GET of the path would answer now, as compact JSON ("null" for nothing).
    std::string Stored(const std::string& path) const;
    // The whole tree as compact JSON; "{}" when empty.
    std::string Dump() const;
    // Forgets every request still waiting (a process that ends takes its requests with it).
    void DropPending() { pending_.clear(); }

    std::size_t Pending() const { return pending_.size(); }

  private:
    struct InFlight {
        Request request;
        bool sent;  // reachable when it was made
        Callback done;
    };
    struct Tree;

    Response Serve(const Request& request);

    std::vector<InFlight> pending_;
    std::unique_ptr<Tree> tree_;
};

}  // namespace qv
