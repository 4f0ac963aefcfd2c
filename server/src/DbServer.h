#pragma once

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "OwnershipGuard.h"
#include "PrivateSaves.h"
#include "RateLimiter.h"
#include "RequestLog.h"

namespace qv::db {

class JsonStore;

struct DbServerOptions {
    std::string host = "127.0.0.1";
    int port = 8787;  // 0 picks a free port
    std::string certFile;
    std::string keyFile;
    std::vector<std::string> allowOrigins;
    double writeRate = 20;      // writes a second per client
    double writeBurst = 40;     // writes a client may make at once
    std::size_t threads = 32;   // requests handled at once (the store's work threads)
    std::size_t ioThreads = 4;  // threads that read and write the sockets
    int timeoutSeconds = 5;     // a client silent this long mid-request is dropped
    std::size_t maxAnswerBytes = 8 * 1024 * 1024;  // larger GET answers are refused
    std::FILE* log = stderr;                       // request lines; null for none
    PrivateSaves::Settings privateSaves;           // transfer codes and their limits
};

// The profile database over HTTP(S): PUT and GET of JSON values at paths ending in ".json",
// with the path, body, record and ownership rules and a write limit per client. Sockets are
// served by a few event-driven threads, so an idle connection costs a socket, not a thread;
// the store's blocking work runs on a pool of its own.
class DbServer {
  public:
    static constexpr const char* kOriginHeader = "Origin";

    DbServer(JsonStore& store, DbServerOptions options);
    ~DbServer();
    DbServer(const DbServer&) = delete;
    DbServer& operator=(const DbServer&) = delete;

    // Binds the listen address. Plain HTTP is refused on any address but loopback.
    bool Bind(std::string& error);
    int Port() const { return port_; }
    bool Tls() const { return !options_.certFile.empty(); }
    // Serves until Stop.
    void Run();
    // Stops the server; a Stop before Run makes Run return at once.
    void Stop();
    bool Running() const { return running_; }

    static bool IsLoopback(const std::string& host);

  private:
    struct Core;
    friend struct Core;

    JsonStore& store_;
    DbServerOptions options_;
    OwnershipGuard guard_;
    RateLimiter writes_;
    PrivateSaves private_;
    RequestLog log_;
    std::unique_ptr<Core> core_;
    int port_ = 0;
    std::atomic<bool> running_{false};
};

}  // namespace qv::db
