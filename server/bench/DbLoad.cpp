// Load generator for quorvane-db on loopback: starts the server on SQLite and/or on a
// throwaway PostgreSQL cluster, then drives keep-alive connections with PUTs of a 400-byte
// User record and GETs of what was written, and prints the throughput and latency percentiles.
// Beside them, in the same run: a bare server of the same HTTP library answering a constant,
// raw upserts straight into SQLite and PostgreSQL, and a probe GET's latency while thousands
// of idle keep-alive connections, then slowloris sockets, are open.
//   quorvane-db-bench [--backend sqlite|postgres|both] [--seconds S] [--connections N]
//                     [--idle N] [--slowloris N] [--db-connections N] [--io-threads N]
#include <arpa/inet.h>
#include <httplib.h>
#include <libpq-fe.h>
#include <netinet/in.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <mutex>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "PgCluster.h"

namespace {

using namespace qv::db::testing;
using Clock = std::chrono::steady_clock;

// Measures how many requests a second the database server answers and how long each takes, next to
// simpler yardsticks from the same machine. main turns the flags into one Settings that it passes
// down, times the bare server first, then for each chosen backend runs Measure on a fresh server
// process and the raw upserts on separate storage. Worker threads wait on a shared flag, time
// their own calls and leave the samples in a Phase, which Print reduces to a rate and percentiles.
// Order matters inside Measure: the PUT pass creates the records that the GET pass and the probes
// in Crowds read.
struct Settings {
    std::string backend = "both";
    double seconds = 5;
    // Also the number of worker threads, since each thread owns one connection, and of PostgreSQL
    // sessions in the raw test.
    int connections = 8;
    // An upper bound: Crowds stops at the first connection that fails and prints how many it
    // really holds.
    int idle = 10000;
    int slowloris = 300;
    int dbConnections = 32;  // the server's PostgreSQL pool
    int ioThreads = 0;       // the server's I/O threads; 0 leaves its default
};

// A User record whose JSON text is exactly `size` bytes.
std::string Record(const std::string& nickname, std::size_t size) {
    // Spreads the padding over three text fields: the first two take up to 60 characters each and
    // the third takes the rest. A pad of 134 gives 60, 60 and 14.
    auto make = [&](std::size_t pad) {
        std::string a(std::min<std::size_t>(pad, 60), 'x');
        std::string b(pad > 60 ? std::min<std::size_t>(pad - 60, 60) : 0, 'y');
        std::string c(pad > 120 ? pad - 120 : 0, 'z');
        return "{\"userName\":\"" + nickname +
               "\",\"userCountry\":\"Turkey\",\"userScore\":\"123456789\","
               "\"userFirstLogin\":\"24.12.2026 01:02\",\"userLastLogin\":\"24.12.2026 01:03\","
               "\"userLevel\":12,\"userMergeLevel\":30,\"userTimerSave\":\"" +
               a + "\",\"userTodayTimerSave\":\"" + b + "\",\"countryRegionSave\":\"English" + c +
               "\",\"totalAdsNumber\":7}";
    };
    // The unpadded text is measured first, so the nickname's length is accounted for. With
    // "bench0" it is 266 bytes, leaving 134 to pad for a 400-byte record; "bench10" leaves 133. A
    // size below the base yields the unpadded text, which is then longer than asked.
    const std::size_t base = make(0).size();
    return size > base ? make(size - base) : make(0);
}

// The outcome of one timed run. Only successful requests leave a latency, failures are just
// counted, and seconds is the wall time of the whole run, so the printed rate is that of
// successes.
struct Phase {
    std::vector<double> latenciesMs;
    long errors = 0;
    double seconds = 0;
};

// Nearest-rank percentile, with p from 0 to 1. It sorts the caller's vector in place, so the order
// in which samples arrived is lost. An empty run gives 0.
double Percentile(std::vector<double>& v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    // Adding 0.5 before the cast rounds to the nearest index: for 200 samples and p = 0.99, 0.99 *
    // 199 + 0.5 = 197.51, so index 197. The min keeps the index inside the vector.
    const std::size_t i =
        std::min(v.size() - 1, static_cast<std::size_t>(p * (v.size() - 1) + 0.5));
    return v[i];
}

// Takes the phase by non-const reference because Percentile sorts its samples.
void Print(const char* backend, const char* what, Phase& phase) {
    const double count = static_cast<double>(phase.latenciesMs.size());
    std::printf("%-9s %-15s %9.0f req/s  p50 %6.2f ms  p99 %6.2f ms  max %7.2f ms  (%ld errors)\n",
                backend, what, count / phase.seconds, Percentile(phase.latenciesMs, 0.50),
                Percentile(phase.latenciesMs, 0.99), Percentile(phase.latenciesMs, 1.0),
                phase.errors);
}

// Runs one thread per connection for s.seconds, all PUTs or all GETs. A PUT run fills written with
// each connection's request count, and a GET run uses those counts to choose paths, so written
// needs s.connections entries and must come from the PUT run on the same server.
Phase Drive(int port, const Settings& s, bool put, std::vector<long>& written) {
    // One slot per thread, sized before any thread starts, so workers record without a lock and
    // the vectors are merged only after the joins.
    std::vector<std::vector<double>> latencies(static_cast<std::size_t>(s.connections));
    std::vector<long> errors(static_cast<std::size_t>(s.connections), 0);
    // Holds the workers back until all of them exist, so that early threads do not run against a
    // half-built load.
    std::atomic<bool> go{false};
    const auto duration = std::chrono::duration<double>(s.seconds);
    std::vector<std::thread> workers;
    for (int t = 0; t < s.connections; ++t) {
        workers.emplace_back([&, t] {
            httplib::Client client("127.0.0.1", port);
            client.set_keep_alive(true);
            client.set_tcp_nodelay(true);
            const std::string nickname = "bench" + std::to_string(t);
            char secret[33];
            // The connection number plus one as 32 hex digits, which with the terminating NUL
            // fills the 33 bytes. Every connection thus has its own value, the same for all its
            // PUTs; GETs go without the header.
            std::snprintf(secret, sizeof secret, "%032x", t + 1);
            const httplib::Headers headers = {{"X-Quorvane-Install", secret}};
            const std::string body = Record(nickname, 400);
            auto& mine = latencies[static_cast<std::size_t>(t)];
            // Room made ahead of the timed loop, so that growing the vector does not disturb the
            // first 200000 samples.
            mine.reserve(200000);
            while (!go) std::this_thread::yield();
            // Taken after the gate opens, so time spent waiting for the other threads does not
            // shorten this one's run.
            const auto end = Clock::now() + duration;
            long i = 0;
            while (Clock::now() < end) {
                // PUTs go to a new number each time; GETs cycle through those written. With 3
                // written, n runs 0, 1, 2, 0, 1, which makes the paths Data-1, Data-2, Data-3,
                // Data-1, Data-2. The check for 0 avoids a modulo by zero when nothing was
                // written.
                const long n = put ? i
                                   : (written[static_cast<std::size_t>(t)] > 0
                                          ? i % written[static_cast<std::size_t>(t)]
                                          : 0);
                const std::string path =
                    "/Users/" + nickname + "-Data-" + std::to_string(n + 1) + ".json";
                const auto start = Clock::now();
                auto res = put ? client.Put(path.c_str(), headers, body, "application/json")
                               : client.Get(path.c_str());
                const auto stop = Clock::now();
                if (!res || res->status != 200) {
                    // Only the first failure on a connection is printed, so a server that is down
                    // does not flood stderr; the rest are still counted.
                    if (errors[static_cast<std::size_t>(t)]++ == 0)
                        std::fprintf(stderr, "first failure on connection %d: %s\n", t,
                                     res ? std::to_string(res->status).c_str()
                                         : httplib::to_string(res.error()).c_str());
                } else {
                    mine.push_back(std::chrono::duration<double, std::milli>(stop - start).count());
                }
                ++i;
            }
            // Each thread writes its own element, and the caller reads it only after the join.
            if (put) written[static_cast<std::size_t>(t)] = i;
        });
    }
    const auto start = Clock::now();
    go = true;
    for (auto& w : workers) w.join();
    Phase phase;
    // Measured rather than taken from the settings, as a request begun just before the deadline
    // still runs to its end.
    phase.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    for (auto& l : latencies) phase.latenciesMs.insert(phase.latenciesMs.end(), l.begin(), l.end());
    for (long e : errors) phase.errors += e;
    return phase;
}

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

// The same library with nothing behind it: every request answers one constant record.
asio::awaitable<void> BareSession(asio::ip::tcp::socket socket, const std::string& record) {
    beast::tcp_stream stream(std::move(socket));
    // Kept across requests, because a read may already have taken in bytes of the next request,
    // which would be lost with a new buffer each time.
    beast::flat_buffer buffer;
    beast::error_code ec;
    while (true) {
        // A fresh message each round, so that no headers or body carry over from the request
        // before.
        http::request<http::string_body> req;
        co_await http::async_read(stream, buffer, req,
                                  asio::redirect_error(asio::use_awaitable, ec));
        if (ec) co_return;
        http::response<http::string_body> res{http::status::ok, req.version()};
        res.set(http::field::content_type, "application/json");
        res.body() = record;
        res.keep_alive(req.keep_alive());
        // Sets Content-Length from the body; without it the client could not tell where the answer
        // ends on a connection that stays open.
        res.prepare_payload();
        co_await http::async_write(stream, res, asio::redirect_error(asio::use_awaitable, ec));
        if (ec || !req.keep_alive()) co_return;
    }
}

// The body of the child process that DriveBare starts. The accept loop has no exit of its own, so
// the process runs until it is killed.
int ServeBare(int ioThreads) {
    asio::io_context io(ioThreads);
    // Port 0 lets the system pick a free one, which the line printed below reports to the parent.
    asio::ip::tcp::acceptor acceptor(io, {asio::ip::make_address("127.0.0.1"), 0});
    acceptor.set_option(asio::ip::tcp::no_delay(true));
    const std::string record = Record("bench0", 400);
    asio::co_spawn(
        io,
        [&]() -> asio::awaitable<void> {
            while (true) {
                // Each connection gets its own strand, so its handlers never run at the same time
                // although several threads run the context.
                auto socket =
                    co_await acceptor.async_accept(asio::make_strand(io), asio::use_awaitable);
                socket.set_option(asio::ip::tcp::no_delay(true));
                // Fetched before the call below, since arguments may be evaluated in any order and
                // the socket could already be moved from by then.
                auto executor = socket.get_executor();
                asio::co_spawn(executor, BareSession(std::move(socket), record), asio::detached);
            }
        },
        asio::detached);
    std::printf("bare listening on http://127.0.0.1:%d\n", acceptor.local_endpoint().port());
    // Stdout is a pipe here and therefore buffered; without the flush the parent would wait for
    // the port until its time ran out.
    std::fflush(stdout);
    std::vector<std::thread> threads;
    // Starts at 1 because the calling thread runs the context too: 4 I/O threads means 3 extra.
    for (int i = 1; i < ioThreads; ++i) threads.emplace_back([&] { io.run(); });
    io.run();
    for (auto& t : threads) t.join();
    return 0;
}

// Raw upserts of the same record, one commit each, from `connections` threads.
Phase RawUpserts(const Settings& s, const std::function<void(int, long)>& upsert) {
    std::vector<std::vector<double>> latencies(static_cast<std::size_t>(s.connections));
    std::atomic<bool> go{false};
    std::vector<std::thread> workers;
    const auto duration = std::chrono::duration<double>(s.seconds);
    for (int t = 0; t < s.connections; ++t)
        workers.emplace_back([&, t] {
            while (!go) std::this_thread::yield();
            const auto end = Clock::now() + duration;
            for (long i = 0; Clock::now() < end; ++i) {
                const auto start = Clock::now();
                upsert(t, i);
                latencies[static_cast<std::size_t>(t)].push_back(
                    std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            }
        });
    const auto start = Clock::now();
    go = true;
    for (auto& w : workers) w.join();
    Phase phase;
    phase.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    for (auto& l : latencies) phase.latenciesMs.insert(phase.latenciesMs.end(), l.begin(), l.end());
    return phase;
}

// Uses a database file of its own. All threads share one connection and one prepared statement.
void RawSqlite(const std::string& file, const Settings& s) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db,
                 "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                 "CREATE TABLE IF NOT EXISTS nodes (path TEXT PRIMARY KEY, value TEXT NOT NULL) "
                 "WITHOUT ROWID",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO nodes (path, value) VALUES (?1, ?2) ON CONFLICT (path) DO "
                       "UPDATE SET value = excluded.value",
                       -1, &st, nullptr);
    // Binding, stepping and resetting must stay together, or one thread would overwrite another's
    // parameters. The wait for this lock falls inside the timed call, so the latencies include the
    // queueing.
    std::mutex one;
    const std::string record = Record("bench0", 400);
    Phase phase = RawUpserts(s, [&](int t, long i) {
        const std::string key = "Users/bench" + std::to_string(t) + "-Data-" + std::to_string(i);
        std::lock_guard lock(one);
        // SQLite copies the key, as bindings outlast the reset and key dies with this call. The
        // record lives until the statement is finalized, so it is bound without a copy.
        sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, record.c_str(), -1, SQLITE_STATIC);
        sqlite3_step(st);
        // Ends the statement's implicit transaction and makes it ready for the next bind.
        sqlite3_reset(st);
    });
    Print("sqlite", "raw upsert", phase);
    sqlite3_finalize(st);
    sqlite3_close(db);
}

// Opens one session per thread before the timing starts, as a libpq connection must not be used by
// two threads at once.
void RawPostgres(const std::string& url, const Settings& s) {
    std::vector<PGconn*> conns;
    for (int t = 0; t < s.connections; ++t) {
        conns.push_back(PQconnectdb(url.c_str()));
        // From the second connection on, CREATE TABLE IF NOT EXISTS raises an "already exists"
        // notice, which would otherwise land on stderr.
        PQsetNoticeProcessor(
            conns.back(), [](void*, const char*) {}, nullptr);
        PQclear(PQexec(conns.back(),
                       "CREATE TABLE IF NOT EXISTS raw_nodes (path text COLLATE \"C\" PRIMARY "
                       "KEY, value text NOT NULL)"));
        // Prepared statements belong to a session, so every connection needs its own.
        PQclear(PQprepare(conns.back(), "up",
                          "INSERT INTO raw_nodes (path, value) VALUES ($1, $2) ON CONFLICT (path) "
                          "DO UPDATE SET value = excluded.value",
                          2, nullptr));
    }
    const std::string record = Record("bench0", 400);
    Phase phase = RawUpserts(s, [&](int t, long i) {
        const std::string key = "Users/bench" + std::to_string(t) + "-Data-" + std::to_string(i);
        const char* values[] = {key.c_str(), record.c_str()};
        // Indexed by thread, so no lock is needed, unlike in RawSqlite. Each result has to be
        // cleared, or it would leak once per upsert.
        PQclear(PQexecPrepared(conns[static_cast<std::size_t>(t)], "up", 2, values, nullptr,
                               nullptr, 0));
    });
    Print("postgres", "raw upsert", phase);
    for (PGconn* c : conns) PQfinish(c);
}

// A blocking loopback socket, or -1 if the connection fails. The caller owns the descriptor and
// closes it.
int Connect(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// The server's resident memory, in MiB.
double RssMib(pid_t pid) {
    std::FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/status").c_str(), "r");
    if (!f) return 0;
    char line[256];
    long kb = 0;
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmRSS: %ld kB", &kb) == 1) break;
    std::fclose(f);
    return static_cast<double>(kb) / 1024.0;
}

// One GET at a time on its own connection, as a player would see it.
Phase Probe(int port, int count) {
    httplib::Client client("127.0.0.1", port);
    client.set_keep_alive(true);
    // A reply that stays away for 20 seconds counts as an error and leaves no latency.
    client.set_read_timeout(20);
    Phase phase;
    const auto begin = Clock::now();
    for (int i = 0; i < count; ++i) {
        const auto start = Clock::now();
        auto res = client.Get("/Users/bench0-Data-1.json");
        if (!res || res->status != 200)
            ++phase.errors;
        else
            phase.latenciesMs.push_back(
                std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        // The pause stays out of the latencies but counts in seconds, so the printed rate is not a
        // capacity: 500 probes pause for at least a second in all, which keeps it below 500 a
        // second.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    phase.seconds = std::chrono::duration<double>(Clock::now() - begin).count();
    return phase;
}

// The probe alone, beside `idle` keep-alive connections that each made one request and wait,
// and beside `slowloris` sockets sending a header a byte a second.
void Crowds(const char* backend, int port, pid_t pid, const Settings& s) {
    std::printf("%-9s server memory %.1f MiB after the load\n", backend, RssMib(pid));
    Phase alone = Probe(port, 500);
    Print(backend, "probe alone", alone);
    std::vector<int> idle;
    const std::string get = "GET /Users/bench0-Data-1.json HTTP/1.1\r\nHost: x\r\n\r\n";
    char scrap[4096];
    for (int i = 0; i < s.idle; ++i) {
        const int fd = Connect(port);
        if (fd < 0) break;
        // Waiting for the reply makes sure the server has accepted and served the connection, so
        // it is truly idle afterwards. MSG_NOSIGNAL turns a write to a closed socket into an error
        // instead of a SIGPIPE that would end the program.
        if (send(fd, get.data(), get.size(), MSG_NOSIGNAL) <= 0 ||
            recv(fd, scrap, sizeof scrap, 0) <= 0) {
            close(fd);
            break;
        }
        idle.push_back(fd);
    }
    Phase crowded = Probe(port, 500);
    std::printf("%zu idle keep-alive connections open, server memory %.1f MiB\n", idle.size(),
                RssMib(pid));
    Print(backend, "probe idle", crowded);
    for (int fd : idle) close(fd);

    std::atomic<bool> stop{false};
    std::vector<int> slow;
    for (int i = 0; i < s.slowloris; ++i)
        if (const int fd = Connect(port); fd >= 0) slow.push_back(fd);
    // Reads slow without a lock, which works because the list is complete before the thread starts
    // and its sockets are closed only after the join.
    std::thread trickle([&] {
        const std::string header = "GET /Users/bench0-Data-1.json HTTP/1.1\r\nX-Slow: ";
        for (std::size_t n = 0; !stop; ++n) {
            // One byte to every socket per round: the 48 bytes of header first, then "a" without
            // end, so the header value keeps growing and the blank line that would finish the
            // request never comes. A failed send is ignored and the others go on.
            for (int fd : slow) send(fd, n < header.size() ? &header[n] : "a", 1, MSG_NOSIGNAL);
            // One second cut into ten naps, so that stop is noticed within about 100 ms.
            for (int i = 0; i < 10 && !stop; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    Phase loris = Probe(port, 500);
    std::printf("%zu slowloris sockets\n", slow.size());
    Print(backend, "probe slowloris", loris);
    stop = true;
    trickle.join();
    for (int fd : slow) close(fd);
    // The server hands freed memory back every 5 s.
    std::this_thread::sleep_for(std::chrono::seconds(6));
    std::printf("%-9s server memory %.1f MiB once they are gone\n", backend, RssMib(pid));
}

// The ceiling to compare the real server's GETs with: the same client load against a constant
// answer.
Phase DriveBare(const Settings& s) {
    ChildProcess bare;
    ChildProcess::Options options;
    options.captureStdout = true;
    std::string error, line;
    // Starts this same executable again in its server mode, so the server's work happens in a
    // separate process, as with the real one.
    if (!bare.Start({"/proc/self/exe", "--serve-bare"}, options, error) ||
        !bare.ReadLine(line, std::chrono::seconds(10))) {
        std::fprintf(stderr, "the bare server did not start: %s\n", error.c_str());
        return {};
    }
    const int port = std::stoi(line.substr(line.rfind(':') + 1));
    // A count of 1 makes every GET ask for Data-1; the bare server ignores the path anyway.
    std::vector<long> written(static_cast<std::size_t>(s.connections), 1);
    Phase gets = Drive(port, s, false, written);
    // SIGKILL is enough, as this server stores nothing that needs an orderly end.
    bare.Signal(SIGKILL);
    bare.Wait();
    return gets;
}

// Returns true only if the server started and neither the PUT nor the GET pass had an error; probe
// errors are printed but do not count.
bool Measure(const char* backend, const std::string& db, const Settings& s) {
    ChildProcess server;
    ChildProcess::Options options;
    options.captureStdout = true;
    std::string error;
    std::vector<std::string> argv = {QV_DB_PATH,
                                     "--listen",
                                     "127.0.0.1:0",
                                     "--db",
                                     db,
                                     "--quiet",
                                     "--write-rate",
                                     "1000000000",
                                     "--write-burst",
                                     "1000000000",
                                     "--threads",
                                     std::to_string(s.connections + 8),
                                     "--db-connections",
                                     std::to_string(s.dbConnections)};
    if (s.ioThreads > 0) {
        argv.push_back("--io-threads");
        argv.push_back(std::to_string(s.ioThreads));
    }
    (void)backend;
    if (!server.Start(argv, options, error)) {
        std::fprintf(stderr, "cannot start quorvane-db: %s\n", error.c_str());
        return false;
    }
    std::string line;
    if (!server.ReadLine(line, std::chrono::seconds(20))) {
        std::fprintf(stderr, "quorvane-db did not start\n");
        return false;
    }
    // The server was told to listen on port 0, so the real port is known only from the line it
    // prints.
    const int port = std::stoi(line.substr(line.rfind(':') + 1));
    std::vector<long> written(static_cast<std::size_t>(s.connections), 0);
    Phase puts = Drive(port, s, true, written);
    Phase gets = Drive(port, s, false, written);
    Print(backend, "PUT", puts);
    Print(backend, "GET", gets);
    Crowds(backend, port, server.Pid(), s);
    server.Signal(SIGTERM);
    // Waits until the process is gone, because main next runs the raw upserts and, for SQLite,
    // deletes the folder.
    server.Wait();
    return puts.errors == 0 && gets.errors == 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Checked before anything else, since this is how DriveBare calls the program back.
    if (argc == 2 && std::string(argv[1]) == "--serve-bare") return ServeBare(4);
    // Thousands of idle connections are two descriptors each here (client and probe side).
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0) {
        // Raises the soft limit to the hard one, which needs no privilege. Child processes inherit
        // it, so this has to come before any server is started.
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }
    Settings s;
    // Flags come in pairs of name and value. Counts are clamped: 0 is allowed for the two crowds
    // and leaves them out, while connections and threads are at least 1, so the server's default
    // I/O thread count applies only when its flag is absent.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--backend")
            s.backend = argv[i + 1];
        else if (flag == "--seconds")
            s.seconds = std::stod(argv[i + 1]);
        else if (flag == "--connections")
            s.connections = std::max(1, std::stoi(argv[i + 1]));
        else if (flag == "--idle")
            s.idle = std::max(0, std::stoi(argv[i + 1]));
        else if (flag == "--slowloris")
            s.slowloris = std::max(0, std::stoi(argv[i + 1]));
        else if (flag == "--db-connections")
            s.dbConnections = std::max(1, std::stoi(argv[i + 1]));
        else if (flag == "--io-threads")
            s.ioThreads = std::max(1, std::stoi(argv[i + 1]));
        else {
            std::fprintf(stderr,
                         "usage: quorvane-db-bench [--backend sqlite|postgres|both] "
                         "[--seconds S] [--connections N] [--idle N] [--slowloris N] "
                         "[--db-connections N] [--io-threads N]\n");
            return 2;
        }
    }
    std::printf("%d connections, %.0f s per phase, 400-byte User records, loopback\n",
                s.connections, s.seconds);
    bool ok = true;
    Phase bare = DriveBare(s);
    Print("bare", "GET", bare);
    if (s.backend == "sqlite" || s.backend == "both") {
        // A writable array, as mkdtemp replaces the X's in place with the name it created.
        char dir[] = "/tmp/qvbench-XXXXXX";
        if (!mkdtemp(dir)) return 1;
        // Measure stands first so that it runs whatever ok already holds.
        ok = Measure("sqlite", std::string(dir) + "/bench.sqlite", s) && ok;
        RawSqlite(std::string(dir) + "/raw.sqlite", s);
        std::filesystem::remove_all(dir);
    }
    if (s.backend == "postgres" || s.backend == "both") {
        std::string error;
        PgCluster::Settings settings;
        settings.durable = true;  // the defaults a real installation runs with
        auto cluster = PgCluster::Start(settings, error);
        if (!cluster || !cluster->CreateDatabase("bench", error)) {
            std::fprintf(stderr, "no PostgreSQL cluster: %s\n", error.c_str());
            return 1;
        }
        ok = Measure("postgres", cluster->Url("bench"), s) && ok;
        RawPostgres(cluster->Url("bench"), s);
    }
    // The exit code tells scripts whether the PUT and GET passes were free of errors; a wrong flag
    // exits with 2 instead.
    return ok ? 0 : 1;
}
