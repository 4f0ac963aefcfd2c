#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "PrivatePaths.h"
#include "platform/RestClient.h"

namespace qv {

class PrefStore;

// An in-memory JSON database behind a fake network that keeps the profile server's own rules
// (its rule library is linked in, not copied): the data is one JSON tree, a path ending in
// ".json" names a place in it, one percent-decoded segment per level. A PUT replaces the
// value there (null deletes it), a GET answers the value assembled from everything below, or
// null. A path the server refuses gets 400, a body it refuses 400, a write to a nickname
// another install owns 403, a write over the limit 429, all changing nothing. Requests
// complete, in the order they were made, at the next Poll(); with no base address set, as
// in a client that does not know where its database is, every request fails with status 0.
//
// Below "Private/NICK" it keeps the server's cloud saves and transfer codes: a save only for
// the nickname's owning install; a transfer code asked by the owner, valid 15 minutes and
// once, whose redeeming re-seals the nickname to the redeeming install. Redeeming is limited
// as on the server: a bucket of 10 attempts per client, one more every 30 s, and 10 failures
// lock a nickname for 15 minutes and spend its code.
class FakeRestClient final : public RestClient {
  public:
    struct Request {
        std::string method;  // "PUT", "GET" or "POST"
        std::string path;    // as sent, percent-encoding and all
        std::string url;     // base address + path
        std::string body;
    };

    FakeRestClient();
    ~FakeRestClient() override;

    // The device's network: a request made while unreachable fails with status 0.
    bool reachable = true;
    // The database's host: when down, requests fail with status 0 whatever the device says
    // (a desktop whose database is not running).
    bool serverDown = false;
    // When not 0, every request that reaches the server is answered with this status and
    // changes nothing.
    int serverError = 0;
    // Every write is refused as over the server's write limit.
    bool writeLimited = false;
    // Writes reach the server and take effect, but their answers are lost on the way back.
    bool dropWriteAnswers = false;
    // Where this install's secret lives (made on the first request, as the desktop client
    // does); without it the requests carry none.
    std::function<PrefStore*()> installStore;
    // Every request made, in order.
    std::vector<Request> requests;
    // The server's clock in seconds, for codes that expire and attempts that refill; the
    // host's device clock once attached.
    std::function<double()> clock;

    void Put(const std::string& path, const std::string& jsonBody, Callback done = {}) override;
    void Get(const std::string& path, Callback done) override;
    void Post(const std::string& path, const std::string& jsonBody, Callback done) override;
    void Poll() override;

    // Stores a value as another player's install would have, at once and without a request:
    // a nickname of a record under "Users/" is claimed for that other install unless it has
    // an owner already. False (nothing changed) for a path the server refuses or a body that
    // is not JSON. The record rules are not applied: older or hosted databases may hold
    // anything.
    bool Seed(const std::string& path, const std::string& json);
    // What a GET of the path would answer now, as compact JSON ("null" for nothing).
    std::string Stored(const std::string& path) const;
    // The whole tree as compact JSON; "{}" when empty. Owners are not part of it.
    std::string Dump() const;
    // The private save of a nickname as compact JSON, "null" for none (what the operator's
    // export shows).
    std::string StoredSave(const std::string& nickname) const;
    // The transfer code the server holds for a nickname, or empty: what its owner was told.
    std::string IssuedCode(const std::string& nickname) const;
    // Forgets every request still waiting (a process that ends takes its requests with it).
    void DropPending() { pending_.clear(); }

    std::size_t Pending() const { return pending_.size(); }

    // The secret a stand-in "other install" proves itself with.
    static constexpr const char* kOtherInstall = "0123456789abcdef0123456789abcdef";

  private:
    struct InFlight {
        Request request;
        std::string secret;  // the install header's value, as sent
        bool sent;           // reachable when it was made
        Callback done;
    };
    struct Tree;

    void Send(Request r, Callback done);
    Response Serve(const InFlight& request);
    Response ServePut(const InFlight& request);
    Response ServePrivate(const InFlight& request, const db::PrivatePath& where);
    Response Redeem(const InFlight& request);
    bool Owns(const std::string& nickname, const std::string& secret) const;
    double Now() const { return clock ? clock() : 0.0; }

    std::vector<InFlight> pending_;
    std::unique_ptr<Tree> tree_;
    // Nickname to the secret of the install that claimed it. Kept in memory only; the real
    // server keeps a salted digest.
    std::map<std::string, std::string> owners_;
    struct Code {
        std::string code;
        double expires = 0.0;
    };
    std::map<std::string, std::string> saves_;  // nickname to the save's compact JSON
    std::map<std::string, Code> codes_;         // nickname to its transfer code
    struct Lock {
        int failures = 0;
        double until = 0.0;
    };
    std::map<std::string, Lock> locks_;  // nickname to its failed redeems
    // The one client's redeem bucket.
    double tokens_ = 10.0;
    double tokensAt_ = 0.0;
};

}  // namespace qv
