#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "OwnershipGuard.h"
#include "RateLimiter.h"
#include "RequestLog.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace qv::db {

class JsonStore;

struct DbServerOptions {
    std::string host = "127.0.0.1";
    int port = 8787;  // 0 picks a free port
    std::string certFile;
    std::string keyFile;
    std::vector<std::string> allowOrigins;
    double writeRate = 20;   // writes a second per client
    double writeBurst = 40;  // writes a client may make at once
    std::size_t threads = 32;
    int timeoutSeconds = 5;   // a client silent this long mid-request is dropped
    std::FILE* log = stderr;  // request lines; null for none
};

// The profile database over HTTP(S): PUT and GET of JSON values at paths ending in ".json",
// with the path, body, record and ownership rules and a write limit per client.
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
    // Stops a running server; a no-op before Run has started listening.
    void Stop();
    bool Running() const;

    static bool IsLoopback(const std::string& host);

  private:
    void HandleGet(const httplib::Request& req, httplib::Response& res);
    void HandlePut(const httplib::Request& req, httplib::Response& res);
    void HandleOptions(const httplib::Request& req, httplib::Response& res);
    void Refuse(const httplib::Request& req, httplib::Response& res, int status,
                const std::string& error);
    void AllowOrigin(const httplib::Request& req, httplib::Response& res) const;
    bool OriginAllowed(const std::string& origin) const;
    static void Answer(httplib::Response& res, int status, const std::string& json);

    JsonStore& store_;
    DbServerOptions options_;
    OwnershipGuard guard_;
    RateLimiter writes_;
    RequestLog log_;
    std::unique_ptr<httplib::Server> http_;
    int port_ = 0;
};

}  // namespace qv::db
