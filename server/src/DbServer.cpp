#include "DbServer.h"

#include <httplib.h>
#include <openssl/ssl.h>

#include "BoundedConnection.h"

#include <chrono>
#include <cstdio>
#include <optional>

#include "JsonBody.h"
#include "JsonStore.h"
#include "PathRules.h"
#include "UserRecordRule.h"

namespace qv::db {

namespace {

// Each connection is served on one pool thread, so the start of the request in hand can be
// kept per thread for the log line.
thread_local std::optional<std::chrono::steady_clock::time_point> requestStart;

// Room for the request line and headers on top of the largest body.
constexpr std::size_t kMaxHeaderBytes = 64 * 1024;

constexpr int kListenBacklog = 1024;

constexpr const char* kAllowedMethods = "GET, PUT";
constexpr const char* kAllowedHeaders = "Content-Type, X-Quorvane-Install";

std::string ErrorJson(const std::string& message) {
    // A reason may quote the client's bytes; bad UTF-8 in it must not stop the answer.
    return Json{{"error", message}}.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace

DbServer::DbServer(JsonStore& store, DbServerOptions options)
    : store_(store),
      options_(std::move(options)),
      writes_(options_.writeRate, options_.writeBurst),
      log_(options_.log) {}

DbServer::~DbServer() = default;

bool DbServer::IsLoopback(const std::string& host) {
    if (host == "localhost" || host == "::1" || host == "[::1]") return true;
    in_addr v4{};
    if (inet_pton(AF_INET, host.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    return false;
}

bool DbServer::OriginAllowed(const std::string& origin) const {
    if (origin.empty()) return false;
    for (const auto& allowed : options_.allowOrigins)
        if (allowed == origin) return true;
    return false;
}

void DbServer::AllowOrigin(const httplib::Request& req, httplib::Response& res) const {
    if (options_.allowOrigins.empty()) return;
    res.set_header("Vary", "Origin");
    const std::string origin = req.get_header_value(kOriginHeader);
    if (OriginAllowed(origin)) res.set_header("Access-Control-Allow-Origin", origin);
}

void DbServer::Answer(httplib::Response& res, int status, const std::string& json) {
    res.status = status;
    res.set_content(json, "application/json");
}

void DbServer::Refuse(const httplib::Request& req, httplib::Response& res, int status,
                      const std::string& error) {
    AllowOrigin(req, res);
    if (status == 405) res.set_header("Allow", kAllowedMethods);
    Answer(res, status, ErrorJson(error));
}

void DbServer::HandleGet(const httplib::Request& req, httplib::Response& res) {
    if (req.method != "GET") return Refuse(req, res, 405, "only GET and PUT are served");
    const auto parsed = PathRules::ParseTarget(req.target);
    if (parsed.outcome == PathRules::Parsed::Outcome::NotJson)
        return Refuse(req, res, 404, parsed.error);
    if (parsed.outcome != PathRules::Parsed::Outcome::Ok)
        return Refuse(req, res, 400, parsed.error);
    try {
        const std::string value = store_.Read(parsed.segments);
        AllowOrigin(req, res);
        Answer(res, 200, value);
    } catch (const StoreError& e) {
        std::fprintf(stderr, "quorvane-db: %s\n", e.what());
        Refuse(req, res, 503, "the database is unavailable");
    }
}

void DbServer::HandlePut(const httplib::Request& req, httplib::Response& res) {
    int retryAfter = 0;
    if (!writes_.Take(req.remote_addr, retryAfter)) {
        res.set_header("Retry-After", std::to_string(retryAfter));
        return Refuse(req, res, 429, "too many writes; try again later");
    }
    const auto parsed = PathRules::ParseTarget(req.target);
    if (parsed.outcome == PathRules::Parsed::Outcome::NotJson)
        return Refuse(req, res, 404, parsed.error);
    if (parsed.outcome != PathRules::Parsed::Outcome::Ok)
        return Refuse(req, res, 400, parsed.error);
    const std::vector<std::string>& path = parsed.segments;

    std::optional<std::string> secret;
    if (req.has_header(OwnershipGuard::kHeader)) {
        secret = req.get_header_value(OwnershipGuard::kHeader);
        if (!OwnershipGuard::WellFormed(*secret))
            return Refuse(req, res, 400,
                          "X-Quorvane-Install must be 32 lowercase hexadecimal characters");
    }
    if (auto why = OwnershipGuard::CheckScope(path); !why.empty())
        return Refuse(req, res, 403, why);

    JsonBody::Parsed body = JsonBody::Parse(req.body);
    if (!body.ok) return Refuse(req, res, 400, body.error);
    if (auto why = UserRecordRule::CheckWrite(path, body.value); !why.empty())
        return Refuse(req, res, 400, why);
    if (!JsonBody::Normalize(body.value)) body.value = nullptr;

    std::optional<JsonStore::Writer> writer;
    if (auto nickname = UserRecordRule::Nickname(path))
        writer = JsonStore::Writer{*nickname, secret, &guard_};
    try {
        if (store_.Replace(path, body.value, writer ? &*writer : nullptr) ==
            JsonStore::WriteOutcome::NotOwner)
            return Refuse(req, res, 403, "this nickname belongs to another install");
    } catch (const StoreError& e) {
        std::fprintf(stderr, "quorvane-db: %s\n", e.what());
        return Refuse(req, res, 503, "the database is unavailable");
    }
    AllowOrigin(req, res);
    Answer(res, 200, body.value.dump());
}

void DbServer::HandleOptions(const httplib::Request& req, httplib::Response& res) {
    const std::string origin = req.get_header_value(kOriginHeader);
    const std::string method = req.get_header_value("Access-Control-Request-Method");
    if (!OriginAllowed(origin) || (method != "GET" && method != "PUT")) {
        // No CORS headers at all: the browser then keeps the request from being made.
        res.set_header("Allow", kAllowedMethods);
        return Answer(res, 405, ErrorJson("only GET and PUT are served"));
    }
    res.status = 204;
    res.set_header("Access-Control-Allow-Origin", origin);
    res.set_header("Access-Control-Allow-Methods", kAllowedMethods);
    res.set_header("Access-Control-Allow-Headers", kAllowedHeaders);
    res.set_header("Access-Control-Max-Age", "600");
    res.set_header("Vary", "Origin");
}

bool DbServer::Bind(std::string& error) {
    const bool tls = !options_.certFile.empty() || !options_.keyFile.empty();
    if (tls && (options_.certFile.empty() || options_.keyFile.empty())) {
        error = "--cert and --key go together";
        return false;
    }
    if (!tls && !IsLoopback(options_.host)) {
        error = "plain HTTP is only served on a loopback address; give --cert and --key";
        return false;
    }
    const std::chrono::milliseconds timeout(options_.timeoutSeconds * 1000L);
    const BoundedConnection::Limits limits{JsonBody::kMaxBytes + kMaxHeaderBytes, 2 * timeout,
                                           timeout, timeout, 1000};
    if (tls) {
        auto server = std::make_unique<BoundedServer<httplib::SSLServer>>(options_.certFile.c_str(),
                                                                          options_.keyFile.c_str());
        if (!server->is_valid()) {
            error = "cannot load the certificate or key";
            return false;
        }
        SSL_CTX_set_min_proto_version(server->ssl_context(), TLS1_2_VERSION);
        server->limits = limits;
        http_ = std::move(server);
    } else {
        auto server = std::make_unique<BoundedServer<httplib::Server>>();
        server->limits = limits;
        http_ = std::move(server);
    }

    httplib::Server& http = *http_;
    const std::size_t threads = options_.threads ? options_.threads : 1;
    http.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    http.set_payload_max_length(JsonBody::kMaxBytes);
    http.set_read_timeout(options_.timeoutSeconds, 0);
    http.set_write_timeout(options_.timeoutSeconds, 0);
    http.set_keep_alive_timeout(options_.timeoutSeconds);
    http.set_keep_alive_max_count(limits.keepAliveRequests);
    http.set_tcp_nodelay(true);
    // Names itself, so that a script can tell this server from another on the same port.
    http.set_default_headers({{"Server", "quorvane-db"}});

    http.set_pre_routing_handler([](const httplib::Request&, httplib::Response&) {
        requestStart = std::chrono::steady_clock::now();
        return httplib::Server::HandlerResponse::Unhandled;
    });
    // The library matches decoded paths, which may hold any byte: match them all.
    const std::string any = "[\\s\\S]*";
    http.Get(any, [this](const auto& req, auto& res) { HandleGet(req, res); });
    http.Put(any, [this](const auto& req, auto& res) { HandlePut(req, res); });
    http.Options(any, [this](const auto& req, auto& res) { HandleOptions(req, res); });
    const auto notServed = [this](const httplib::Request& req, httplib::Response& res) {
        Refuse(req, res, 405, "only GET and PUT are served");
    };
    http.Post(any, httplib::Server::Handler(notServed));
    http.Patch(any, httplib::Server::Handler(notServed));
    http.Delete(any, httplib::Server::Handler(notServed));
    // Whatever the library refuses by itself still answers with a JSON reason.
    http.set_error_handler(httplib::Server::HandlerWithResponse(
        [this](const httplib::Request& req, httplib::Response& res) {
            if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
            switch (res.status) {
                case 413:
                    Refuse(req, res, 400, "the body is larger than 256 KiB");
                    break;
                case 414:
                    Refuse(req, res, 414, "the path is too long");
                    break;
                case 404:
                    Refuse(req, res, 405, "only GET and PUT are served");
                    break;
                default:
                    Refuse(req, res, res.status, "the request could not be read");
                    break;
            }
            return httplib::Server::HandlerResponse::Handled;
        }));
    http.set_logger([this](const httplib::Request& req, const httplib::Response& res) {
        const auto now = std::chrono::steady_clock::now();
        log_.Write(req.method, req.target, res.status,
                   requestStart ? now - *requestStart : std::chrono::steady_clock::duration{});
        requestStart.reset();
    });

    std::string host = options_.host;
    if (host.size() > 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    if (options_.port == 0) {
        port_ = http.bind_to_any_port(host);
        if (port_ <= 0) {
            error = "cannot listen on " + options_.host;
            return false;
        }
    } else {
        if (!http.bind_to_port(host, options_.port)) {
            error = "cannot listen on " + options_.host + ":" + std::to_string(options_.port);
            return false;
        }
        port_ = options_.port;
    }
    if (auto* plain = dynamic_cast<BoundedServer<httplib::Server>*>(http_.get()))
        plain->WidenBacklog(kListenBacklog);
    if (auto* tlsServer = dynamic_cast<BoundedServer<httplib::SSLServer>*>(http_.get()))
        tlsServer->WidenBacklog(kListenBacklog);
    return true;
}

void DbServer::Run() {
    if (http_) http_->listen_after_bind();
}

void DbServer::Stop() {
    if (http_) http_->stop();
}

bool DbServer::Running() const {
    return http_ && http_->is_running();
}

}  // namespace qv::db
