#include "DbServer.h"

#include <arpa/inet.h>
#include <openssl/ssl.h>

#include <boost/asio/bind_executor.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "JsonBody.h"
#include "JsonStore.h"
#include "PathRules.h"
#include "PrivatePaths.h"
#include "UserRecordRule.h"

namespace qv::db {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;
using Request = http::request<http::string_body>;
using Response = http::response<http::string_body>;

namespace {

// Room for the request line and headers; the body has its own limit.
constexpr std::size_t kMaxHeaderBytes = 64 * 1024;
constexpr int kListenBacklog = 1024;
constexpr std::size_t kKeepAliveRequests = 1000;
// Answers at least this big leave freed memory behind in the allocator; it goes back.
constexpr std::size_t kTrimAfterBytes = 1024 * 1024;

constexpr const char* kAllowedMethods = "GET, PUT, POST";
constexpr const char* kAllowedHeaders = "Content-Type, X-Quorvane-Install";

// TLS 1.2 with forward secrecy and authenticated encryption only; TLS 1.3 suites are all so.
constexpr const char* kTls12Ciphers =
    "ECDHE-ECDSA-AES128-GCM-SHA256:ECDHE-RSA-AES128-GCM-SHA256:"
    "ECDHE-ECDSA-AES256-GCM-SHA384:ECDHE-RSA-AES256-GCM-SHA384:"
    "ECDHE-ECDSA-CHACHA20-POLY1305:ECDHE-RSA-CHACHA20-POLY1305";

std::string ErrorJson(const std::string& message) {
    // A reason may quote the client's bytes; bad UTF-8 in it must not stop the answer.
    return Json{{"error", message}}.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string Header(const Request& req, std::string_view name) {
    const auto it = req.find(name);
    return it == req.end() ? std::string() : std::string(it->value());
}

std::optional<std::string> Secret(const Request& req) {
    const auto it = req.find(OwnershipGuard::kHeader);
    if (it == req.end()) return std::nullopt;
    return std::string(it->value());
}

// Whether the request goes below "Private", whose reads look up a claim on the writer's side.
bool TouchesPrivate(std::string_view target) {
    return target.starts_with("/Private/") || target.starts_with("/Private.");
}

bool AllDigits(std::string_view text) {
    if (text.empty() || text.size() > 18) return false;
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool IEquals(std::string_view a, std::string_view b) {
    return beast::iequals(a, b);
}

// The framing a request may use: one Content-Length of plain digits, or a Transfer-Encoding
// of exactly "chunked", never both; no body on a read. Anything a proxy could read another
// way is refused, so that no request can hide inside another.
std::string FramingProblem(const http::request_parser<http::string_body>& parser) {
    const auto& req = parser.get();
    std::size_t lengths = 0, encodings = 0;
    for (const auto& field : req) {
        if (IEquals(field.name_string(), "Content-Length")) {
            ++lengths;
            if (!AllDigits(field.value())) return "a Content-Length that is not a number";
        } else if (IEquals(field.name_string(), "Transfer-Encoding")) {
            ++encodings;
            if (!IEquals(field.value(), "chunked")) return "a Transfer-Encoding other than chunked";
        }
    }
    if (lengths > 1) return "more than one Content-Length";
    if (encodings > 1) return "more than one Transfer-Encoding";
    if (lengths && encodings) return "both Content-Length and Transfer-Encoding";
    const bool body = encodings || (parser.content_length() && *parser.content_length() > 0);
    const auto method = req.method();
    if (body &&
        (method == http::verb::get || method == http::verb::head || method == http::verb::options))
        return "a body on a request that takes none";
    return {};
}

// Runs f on the pool and resumes the calling coroutine on its own executor with the result.
template <class T, class F>
asio::awaitable<T> OnPool(asio::thread_pool& pool, F f) {
    auto start = [&pool, f = std::move(f)](auto handler) mutable {
        asio::post(pool, [f = std::move(f), handler = std::move(handler)]() mutable {
            std::optional<T> value;
            std::exception_ptr error;
            try {
                value.emplace(f());
            } catch (...) {
                error = std::current_exception();
            }
            auto executor = asio::get_associated_executor(handler);
            asio::post(executor,
                       [handler = std::move(handler), value = std::move(value), error]() mutable {
                           if (error)
                               std::move(handler)(error, T{});
                           else
                               std::move(handler)(nullptr, std::move(*value));
                       });
        });
    };
    co_return co_await asio::async_initiate<const asio::use_awaitable_t<>&,
                                            void(std::exception_ptr, T)>(std::move(start),
                                                                         asio::use_awaitable);
}

}  // namespace

struct DbServer::Core {
    DbServer& server;
    // Each I/O thread runs a loop of its own and serves the connections handed to it: a
    // request meets no lock or timer queue shared with the other threads on its way.
    std::vector<std::unique_ptr<asio::io_context>> ios;
    std::vector<asio::executor_work_guard<asio::io_context::executor_type>> keepRunning;
    std::size_t nextIo = 0;  // the accept thread's turn
    asio::io_context& io;    // the first loop, which also runs the server's own timers
    // Connections are accepted on a thread of their own. The I/O layer keeps a small state
    // block for every socket it has ever held at once, for reuse; made there, those blocks lie
    // together instead of one among each connection's buffers, so the memory of a crowd of
    // connections goes back to the system once they close.
    asio::io_context acceptIo{1};
    asio::thread_pool work;
    // PUTs handed to the store and not yet answered by it.
    std::mutex queuedMutex;
    std::condition_variable queuedDone;
    std::size_t queuedWrites = 0;
    std::optional<asio::ssl::context> tls;
    tcp::acceptor acceptor{acceptIo};

    Core(DbServer& s, std::size_t workThreads)
        : server(s), ios(MakeLoops(s.options_.ioThreads)), io(*ios.front()), work(workThreads) {
        for (auto& loop : ios) keepRunning.push_back(asio::make_work_guard(*loop));
    }

    static std::vector<std::unique_ptr<asio::io_context>> MakeLoops(std::size_t n) {
        std::vector<std::unique_ptr<asio::io_context>> loops;
        for (std::size_t i = 0; i < n; ++i) loops.push_back(std::make_unique<asio::io_context>(1));
        return loops;
    }

    const DbServerOptions& Options() const { return server.options_; }
    std::chrono::milliseconds Timeout() const {
        return std::chrono::milliseconds(Options().timeoutSeconds * 1000L);
    }

    bool OriginAllowed(const std::string& origin) const {
        if (origin.empty()) return false;
        for (const auto& allowed : Options().allowOrigins)
            if (allowed == origin) return true;
        return false;
    }

    void AllowOrigin(const Request& req, Response& res) const {
        if (Options().allowOrigins.empty()) return;
        res.set(http::field::vary, "Origin");
        const std::string origin = Header(req, kOriginHeader);
        if (OriginAllowed(origin)) res.set(http::field::access_control_allow_origin, origin);
    }

    static Response Answer(const Request& req, int status, std::string json) {
        Response res{static_cast<http::status>(status), req.version()};
        res.set(http::field::content_type, "application/json");
        res.body() = std::move(json);
        return res;
    }

    Response Refuse(const Request& req, int status, const std::string& error) const {
        Response res = Answer(req, status, ErrorJson(error));
        AllowOrigin(req, res);
        if (status == 405) res.set(http::field::allow, kAllowedMethods);
        return res;
    }

    Response Reply(const Request& req, const PrivateSaves::Reply& reply) const {
        Response res = Answer(req, reply.status, reply.body);
        AllowOrigin(req, res);
        if (reply.retryAfter > 0)
            res.set(http::field::retry_after, std::to_string(reply.retryAfter));
        if (reply.allow) res.set(http::field::allow, reply.allow);
        return res;
    }

    // Below "Private" (and redeeming at "Transfer"): the private saves' own rules.
    static bool IsPrivate(const PrivatePath& path) {
        return path.kind != PrivatePath::Kind::Public &&
               path.kind != PrivatePath::Kind::TransferRedeem;
    }

    Response HandleGet(const Request& req) {
        const auto parsed = PathRules::ParseTarget(req.target());
        if (parsed.outcome == PathRules::Parsed::Outcome::NotJson)
            return Refuse(req, 404, parsed.error);
        if (parsed.outcome != PathRules::Parsed::Outcome::Ok) return Refuse(req, 400, parsed.error);
        try {
            if (const auto where = ClassifyPrivate(parsed.segments); IsPrivate(where))
                return Reply(req, server.private_.Get(where, Secret(req)));
            std::optional<std::string> value =
                server.store_.Read(parsed.segments, Options().maxAnswerBytes);
            if (!value)
                return Refuse(req, 413,
                              "the answer would be larger than " +
                                  std::to_string(Options().maxAnswerBytes) +
                                  " bytes; read a smaller part of the tree");
            Response res = Answer(req, 200, std::move(*value));
            AllowOrigin(req, res);
            return res;
        } catch (const StoreError& e) {
            std::fprintf(stderr, "quorvane-db: %s\n", e.what());
            return Refuse(req, 503, "the database is unavailable");
        }
    }

    // A public PUT, checked and ready for the store.
    struct PutPlan {
        std::vector<std::string> path;
        Json value;
        std::optional<JsonStore::Writer> writer;
    };

    // Checks a PUT: its answer when it is settled before the store (refused, or a private
    // save, which is stored here), else what to store.
    std::optional<Response> CheckPut(const Request& req, const std::string& client, PutPlan& plan) {
        int retryAfter = 0;
        if (!server.writes_.Take(client, retryAfter)) {
            Response res = Refuse(req, 429, "too many writes; try again later");
            res.set(http::field::retry_after, std::to_string(retryAfter));
            return res;
        }
        auto parsed = PathRules::ParseTarget(req.target());
        if (parsed.outcome == PathRules::Parsed::Outcome::NotJson)
            return Refuse(req, 404, parsed.error);
        if (parsed.outcome != PathRules::Parsed::Outcome::Ok) return Refuse(req, 400, parsed.error);
        const std::vector<std::string>& path = parsed.segments;
        if (const auto where = ClassifyPrivate(path); IsPrivate(where)) {
            try {
                return Reply(req, server.private_.Put(where, Secret(req), req.body()));
            } catch (const StoreError& e) {
                return Unavailable(req, e);
            }
        }

        std::optional<std::string> secret;
        if (req.find(OwnershipGuard::kHeader) != req.end()) {
            secret = Header(req, OwnershipGuard::kHeader);
            if (!OwnershipGuard::WellFormed(*secret))
                return Refuse(req, 400,
                              "X-Quorvane-Install must be 32 lowercase hexadecimal characters");
        }
        if (auto why = OwnershipGuard::CheckScope(path); !why.empty()) return Refuse(req, 403, why);

        JsonBody::Parsed body = JsonBody::Parse(req.body());
        if (!body.ok) return Refuse(req, 400, body.error);
        if (auto why = UserRecordRule::CheckWrite(path, body.value); !why.empty())
            return Refuse(req, 400, why);
        if (!JsonBody::Normalize(body.value)) body.value = nullptr;

        if (auto nickname = UserRecordRule::Nickname(path))
            plan.writer = JsonStore::Writer{*nickname, secret, &server.guard_};
        plan.path = std::move(parsed.segments);
        plan.value = std::move(body.value);
        return std::nullopt;
    }

    // The answer to a PUT the store has taken.
    Response PutAnswer(const Request& req, JsonStore::WriteOutcome outcome, const Json& value) {
        switch (outcome) {
            case JsonStore::WriteOutcome::NotOwner:
                return Refuse(req, 403, "this nickname belongs to another install");
            case JsonStore::WriteOutcome::TooManyMembers:
                return Refuse(req, 400,
                              "a stored value holds at most " +
                                  std::to_string(JsonStore::kMaxRowMembers) +
                                  " members; store big documents as several values");
            case JsonStore::WriteOutcome::Stored:
                break;
        }
        Response res = Answer(req, 200, value.dump());
        AllowOrigin(req, res);
        return res;
    }

    Response Unavailable(const Request& req, const StoreError& e) {
        std::fprintf(stderr, "quorvane-db: %s\n", e.what());
        return Refuse(req, 503, "the database is unavailable");
    }

    Response HandlePut(const Request& req, const std::string& client) {
        PutPlan plan;
        if (auto settled = CheckPut(req, client, plan)) return std::move(*settled);
        try {
            return PutAnswer(
                req,
                server.store_.Replace(plan.path, plan.value, plan.writer ? &*plan.writer : nullptr),
                plan.value);
        } catch (const StoreError& e) {
            return Unavailable(req, e);
        }
    }

    // A public PUT on a store that queues its writes: checked here, then handed to the store
    // and resumed when it is committed, with no work thread waiting for it.
    asio::awaitable<Response> QueuedPut(const Request& req, const std::string& client) {
        // A private save spelled with escapes waits for its store like any other, on the work
        // threads.
        if (const auto parsed = PathRules::ParseTarget(req.target());
            parsed.outcome == PathRules::Parsed::Outcome::Ok &&
            IsPrivate(ClassifyPrivate(parsed.segments)))
            co_return co_await OnPool<Response>(
                work, [this, &req, &client] { return HandlePut(req, client); });
        PutPlan plan;
        if (auto settled = CheckPut(req, client, plan)) co_return std::move(*settled);
        const Json value = plan.value;
        auto start = [this, &plan](auto handler) {
            using Handler = decltype(handler);
            auto shared = std::make_shared<Handler>(std::move(handler));
            {
                std::lock_guard lock(queuedMutex);
                ++queuedWrites;
            }
            server.store_.QueueReplace(
                std::move(plan.path), std::move(plan.value), std::move(plan.writer),
                [this, shared](JsonStore::WriteOutcome outcome, std::exception_ptr error) {
                    auto executor = asio::get_associated_executor(*shared);
                    asio::post(executor, [shared, outcome, error]() mutable {
                        std::move (*shared)(error, outcome);
                    });
                    // Told under the lock, so that the server cannot go away before this ends.
                    std::lock_guard lock(queuedMutex);
                    if (--queuedWrites == 0) queuedDone.notify_all();
                });
        };
        try {
            const JsonStore::WriteOutcome outcome =
                co_await asio::async_initiate<const asio::use_awaitable_t<>&,
                                              void(std::exception_ptr, JsonStore::WriteOutcome)>(
                    std::move(start), asio::use_awaitable);
            co_return PutAnswer(req, outcome, value);
        } catch (const StoreError& e) {
            co_return Unavailable(req, e);
        }
    }

    // Asking for a transfer code and redeeming one; no other path takes a POST.
    Response HandlePost(const Request& req, const std::string& client) {
        const auto parsed = PathRules::ParseTarget(req.target());
        const PrivatePath where = parsed.outcome == PathRules::Parsed::Outcome::Ok
                                      ? ClassifyPrivate(parsed.segments)
                                      : PrivatePath{};
        if (where.kind != PrivatePath::Kind::TransferAsk &&
            where.kind != PrivatePath::Kind::TransferRedeem)
            return Refuse(req, 405, "only GET and PUT are served here");
        if (where.kind == PrivatePath::Kind::TransferAsk) {
            int retryAfter = 0;
            if (!server.writes_.Take(client, retryAfter)) {
                Response res = Refuse(req, 429, "too many writes; try again later");
                res.set(http::field::retry_after, std::to_string(retryAfter));
                return res;
            }
        }
        try {
            return Reply(req, server.private_.Post(where, client, Secret(req), req.body()));
        } catch (const StoreError& e) {
            std::fprintf(stderr, "quorvane-db: %s\n", e.what());
            return Refuse(req, 503, "the database is unavailable");
        }
    }

    Response HandleOptions(const Request& req) const {
        const std::string origin = Header(req, kOriginHeader);
        const std::string method = Header(req, "Access-Control-Request-Method");
        if (!OriginAllowed(origin) || (method != "GET" && method != "PUT" && method != "POST")) {
            // No CORS headers at all: the browser then keeps the request from being made.
            Response res = Answer(req, 405, ErrorJson("only GET, PUT and POST are served"));
            res.set(http::field::allow, kAllowedMethods);
            return res;
        }
        Response res{http::status::no_content, req.version()};
        res.set(http::field::access_control_allow_origin, origin);
        res.set(http::field::access_control_allow_methods, kAllowedMethods);
        res.set(http::field::access_control_allow_headers, kAllowedHeaders);
        res.set(http::field::access_control_max_age, "600");
        res.set(http::field::vary, "Origin");
        return res;
    }

    // Whatever the request asks, on a pool thread: the store may block.
    Response Handle(const Request& req, const std::string& client) {
        try {
            return Dispatch(req, client);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "quorvane-db: %s\n", e.what());
            return Refuse(req, 500, "the request failed inside the server");
        }
    }

    Response Dispatch(const Request& req, const std::string& client) {
        switch (req.method()) {
            case http::verb::get:
                return HandleGet(req);
            case http::verb::put:
                return HandlePut(req, client);
            case http::verb::post:
                return HandlePost(req, client);
            case http::verb::options:
                return HandleOptions(req);
            default:
                return Refuse(req, 405, "only GET, PUT and POST are served");
        }
    }

    template <class Stream>
    asio::awaitable<void> Send(Stream& stream, Response& res, bool close) {
        res.set(http::field::server, "quorvane-db");
        res.keep_alive(!close);
        res.prepare_payload();
        beast::get_lowest_layer(stream).expires_after(2 * Timeout());
        beast::error_code ec;
        co_await http::async_write(stream, res, asio::redirect_error(asio::use_awaitable, ec));
    }

    void Log(std::string_view method, std::string_view target, int status,
             Clock::time_point start) {
        server.log_.Write(method, target, status, Clock::now() - start);
    }

    // Whether bytes arrive within the time-out. The timer's handler runs on the connection's
    // I/O thread, like this coroutine, so the shared flags tell it whether the wait is still on.
    asio::awaitable<bool> WaitReadable(beast::tcp_stream& stream) {
        struct Wait {
            bool over = false;
            bool expired = false;
        };
        auto wait = std::make_shared<Wait>();
        asio::steady_timer timer(stream.get_executor(), Timeout());
        timer.async_wait([&stream, wait](beast::error_code e) {
            if (e || wait->over) return;
            wait->expired = true;
            beast::error_code ignored;
            stream.socket().cancel(ignored);
        });
        beast::error_code ec;
        co_await stream.socket().async_wait(tcp::socket::wait_read,
                                            asio::redirect_error(asio::use_awaitable, ec));
        wait->over = true;
        timer.cancel();
        co_return !ec && !wait->expired;
    }

    // Reads requests and answers them until the client leaves, breaks a rule of the framing
    // or runs out of time. Each request may take `2 * timeout` in all and each wait for the
    // client `timeout`; the parser refuses headers and bodies past their limits as they come.
    template <class Stream>
    asio::awaitable<void> Serve(Stream& stream, const std::string& client) {
        // Bounded: the parser takes the body out as it comes, so the buffer never holds more
        // than the headers and one read.
        beast::flat_buffer buffer(kMaxHeaderBytes + 16 * 1024);
        auto& socket = beast::get_lowest_layer(stream);
        for (std::size_t served = 0; served < kKeepAliveRequests; ++served) {
            http::request_parser<http::string_body> parser;
            parser.header_limit(kMaxHeaderBytes);
            parser.body_limit(JsonBody::kMaxBytes);
            beast::error_code ec;

            // Waiting for the next request: a keep-alive connection costs nothing meanwhile.
            if (buffer.size() == 0) {
                if constexpr (std::is_same_v<Stream, beast::tcp_stream>) {
                    // Without TLS, nothing is buffered below: wait for bytes holding none.
                    buffer.shrink_to_fit();
                    if (!co_await WaitReadable(socket)) co_return;
                }
                socket.expires_after(Timeout());
                const std::size_t n = co_await stream.async_read_some(
                    buffer.prepare(4096), asio::redirect_error(asio::use_awaitable, ec));
                if (ec) co_return;
                buffer.commit(n);
            }
            const auto start = Clock::now();
            const auto deadline = start + 2 * Timeout();
            bool refused = false;
            std::string problem;
            int status = 400;
            while (!parser.is_done()) {
                const auto left = deadline - Clock::now();
                if (left <= Clock::duration::zero()) co_return;
                socket.expires_after(std::min<Clock::duration>(left, Timeout()));
                co_await http::async_read_some(stream, buffer, parser,
                                               asio::redirect_error(asio::use_awaitable, ec));
                if (ec == http::error::body_limit) {
                    problem = "the body is larger than 256 KiB";
                } else if (ec == http::error::header_limit) {
                    status = 431;
                    problem = "the request headers are larger than 64 KiB";
                } else if (ec == beast::error::timeout || ec == asio::error::eof ||
                           ec == asio::error::connection_reset ||
                           ec == asio::error::operation_aborted ||
                           ec == asio::ssl::error::stream_truncated) {
                    co_return;
                } else if (ec) {
                    problem = "the request could not be read";
                }
                if (!problem.empty()) {
                    refused = true;
                    break;
                }
                if (parser.is_header_done() && !parser.is_done()) {
                    // Refused before the body is read: nothing of it is ever held.
                    if (auto why = FramingProblem(parser); !why.empty()) {
                        problem = "the request is framed ambiguously: " + why;
                        refused = true;
                        break;
                    }
                    if (parser.get().find(http::field::content_encoding) != parser.get().end()) {
                        status = 415;
                        problem = "request bodies are taken without a Content-Encoding";
                        refused = true;
                        break;
                    }
                    if (IEquals(Header(parser.get(), "Expect"), "100-continue")) {
                        http::response<http::empty_body> more{http::status::continue_, 11};
                        co_await http::async_write(stream, more,
                                                   asio::redirect_error(asio::use_awaitable, ec));
                        if (ec) co_return;
                    }
                }
            }
            if (!refused &&
                parser.get().find(http::field::content_encoding) != parser.get().end() &&
                !parser.get().body().empty()) {
                status = 415;
                problem = "request bodies are taken without a Content-Encoding";
                refused = true;
            }
            if (!refused) {
                if (auto why = FramingProblem(parser); !why.empty()) {
                    problem = "the request is framed ambiguously: " + why;
                    refused = true;
                }
            }

            Request req = parser.release();
            if (refused) {
                // The rest of the stream cannot be trusted to start a request: close it.
                Response res = Refuse(req, status, problem);
                Log(req.method_string().empty() ? "-" : req.method_string(),
                    req.target().empty() ? "-" : req.target(), status, start);
                co_await Send(stream, res, true);
                co_return;
            }
            const bool close = !req.keep_alive() || served + 1 == kKeepAliveRequests;
            // A read from a local file is quicker than the trip to the work threads and back.
            Response res;
            if (req.method() != http::verb::put && req.method() != http::verb::post &&
                !TouchesPrivate(req.target()) && !server.store_.ReadsWait())
                res = Handle(req, client);
            else if (req.method() == http::verb::put && !TouchesPrivate(req.target()) &&
                     server.store_.WritesQueue())
                res = co_await QueuedPut(req, client);
            else
                res = co_await OnPool<Response>(
                    work, [this, &req, &client] { return Handle(req, client); });
            // An answer to HEAD has no body, or the client would read it as the next answer.
            if (req.method() == http::verb::head) res.body().clear();
            const std::size_t size = res.body().size();
            const int code = res.result_int();
            // Logged once the answer is ready: a server stopped while it is sent still has
            // the line.
            Log(req.method_string(), req.target(), code, start);
            co_await Send(stream, res, close);
            if (size >= kTrimAfterBytes) {
                res = {};
#if defined(__GLIBC__)
                malloc_trim(0);
#endif
            }
            if (close) co_return;
        }
    }

    // Closing with unread bytes would reset the connection and could take the last answer
    // with it; what the client still sends is read for a moment and dropped.
    asio::awaitable<void> Drain(beast::tcp_stream& stream) {
        beast::error_code ec;
        stream.socket().shutdown(tcp::socket::shutdown_send, ec);
        char scrap[16384];
        std::size_t total = 0;
        stream.expires_after(std::chrono::seconds(1));
        while (!ec && total < 4 * JsonBody::kMaxBytes)
            total += co_await stream.async_read_some(asio::buffer(scrap),
                                                     asio::redirect_error(asio::use_awaitable, ec));
    }

    asio::awaitable<void> Session(tcp::socket socket) {
        beast::error_code ec;
        socket.set_option(tcp::no_delay(true), ec);
        const auto peer = socket.remote_endpoint(ec);
        std::string client;
        if (!ec) {
            const auto address = peer.address();
            client =
                address.is_v6() && address.to_v6().is_v4_mapped()
                    ? asio::ip::make_address_v4(asio::ip::v4_mapped, address.to_v6()).to_string()
                    : address.to_string();
        }
        beast::tcp_stream tcpStream(std::move(socket));
        if (!tls) {
            co_await Serve(tcpStream, client);
            co_await Drain(tcpStream);
            co_return;
        }
        beast::ssl_stream<beast::tcp_stream> stream(std::move(tcpStream), *tls);
        beast::get_lowest_layer(stream).expires_after(Timeout());
        co_await stream.async_handshake(asio::ssl::stream_base::server,
                                        asio::redirect_error(asio::use_awaitable, ec));
        if (ec) co_return;
        co_await Serve(stream, client);
        beast::get_lowest_layer(stream).expires_after(std::chrono::seconds(1));
        co_await stream.async_shutdown(asio::redirect_error(asio::use_awaitable, ec));
    }

    // Memory freed by connections and requests goes back to the allocator's pools, which keep
    // it; handed back to the system now and then, the server's memory returns to its steady
    // figure once a crowd has gone.
    asio::awaitable<void> TrimMemory() {
        asio::steady_timer timer(io);
        while (acceptor.is_open()) {
            timer.expires_after(std::chrono::seconds(5));
            beast::error_code ec;
            co_await timer.async_wait(asio::redirect_error(asio::use_awaitable, ec));
            if (ec) co_return;
#if defined(__GLIBC__)
            malloc_trim(0);
#endif
        }
    }

    asio::awaitable<void> Accept() {
        while (acceptor.is_open()) {
            beast::error_code ec;
            asio::io_context& loop = *ios[nextIo];
            nextIo = (nextIo + 1) % ios.size();
            tcp::socket socket =
                co_await acceptor.async_accept(loop, asio::redirect_error(asio::use_awaitable, ec));
            if (ec) {
                if (ec == asio::error::operation_aborted || !acceptor.is_open()) co_return;
                // Out of descriptors, mostly: wait a moment rather than spin.
                asio::steady_timer pause(acceptIo, std::chrono::milliseconds(20));
                co_await pause.async_wait(asio::redirect_error(asio::use_awaitable, ec));
                continue;
            }
            // The connection's own memory is made on the I/O threads, away from the blocks
            // above.
            auto executor = socket.get_executor();
            asio::post(executor, [this, socket = std::move(socket)]() mutable {
                auto own = socket.get_executor();
                asio::co_spawn(own, Session(std::move(socket)), asio::detached);
            });
        }
    }
};

DbServer::DbServer(JsonStore& store, DbServerOptions options)
    : store_(store),
      options_(std::move(options)),
      writes_(options_.writeRate, options_.writeBurst),
      private_(store_, guard_, options_.privateSaves),
      log_(options_.log) {
    if (options_.ioThreads == 0) options_.ioThreads = 1;
    if (options_.threads == 0) options_.threads = 1;
    core_ = std::make_unique<Core>(*this, options_.threads);
}

DbServer::~DbServer() {
    Stop();
    core_->work.join();
    // The store answers its queued writes on the loops: they must outlive those answers.
    std::unique_lock lock(core_->queuedMutex);
    core_->queuedDone.wait(lock, [this] { return core_->queuedWrites == 0; });
}

bool DbServer::IsLoopback(const std::string& host) {
    if (host == "localhost" || host == "::1" || host == "[::1]") return true;
    in_addr v4{};
    if (inet_pton(AF_INET, host.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    return false;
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
    if (tls) {
        auto& context = core_->tls.emplace(asio::ssl::context::tls_server);
        SSL_CTX* ctx = context.native_handle();
        SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
        SSL_CTX_set_options(
            ctx, SSL_OP_NO_RENEGOTIATION | SSL_OP_CIPHER_SERVER_PREFERENCE | SSL_OP_NO_COMPRESSION);
        boost::system::error_code ec;
        context.use_certificate_chain_file(options_.certFile, ec);
        if (!ec) context.use_private_key_file(options_.keyFile, asio::ssl::context::pem, ec);
        if (ec || SSL_CTX_set_cipher_list(ctx, kTls12Ciphers) != 1) {
            error = "cannot load the certificate or key";
            return false;
        }
    }

    std::string host = options_.host;
    if (host.size() > 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    boost::system::error_code ec;
    tcp::resolver resolver(core_->io);
    const auto found =
        resolver.resolve(host, std::to_string(options_.port), tcp::resolver::numeric_service, ec);
    const std::string where = options_.host + ":" + std::to_string(options_.port);
    if (ec || found.empty()) {
        error = "cannot listen on " + where;
        return false;
    }
    for (const auto& entry : found) {
        tcp::acceptor& acceptor = core_->acceptor;
        acceptor.close(ec);
        acceptor.open(entry.endpoint().protocol(), ec);
        if (ec) continue;
        acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
        acceptor.bind(entry.endpoint(), ec);
        if (ec) continue;
        acceptor.listen(kListenBacklog, ec);
        if (ec) continue;
        port_ = acceptor.local_endpoint(ec).port();
        return true;
    }
    core_->acceptor.close(ec);
    error = options_.port == 0 ? "cannot listen on " + options_.host : "cannot listen on " + where;
    return false;
}

void DbServer::Run() {
    if (!core_->acceptor.is_open()) return;
    asio::co_spawn(core_->acceptIo, core_->Accept(), asio::detached);
    asio::co_spawn(core_->io, core_->TrimMemory(), asio::detached);
    running_ = true;
    std::vector<std::thread> threads;
    threads.emplace_back([this] { core_->acceptIo.run(); });
    for (std::size_t i = 1; i < core_->ios.size(); ++i)
        threads.emplace_back([this, i] { core_->ios[i]->run(); });
    core_->io.run();
    for (auto& thread : threads) thread.join();
    running_ = false;
}

void DbServer::Stop() {
    core_->acceptIo.stop();
    for (auto& loop : core_->ios) loop->stop();
}

}  // namespace qv::db
