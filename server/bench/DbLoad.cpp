// Load generator for quorvane-db on loopback: starts the server on SQLite and/or on a
// throwaway PostgreSQL cluster, then drives keep-alive connections with PUTs of a 400-byte
// User record and GETs of what was written, and prints the throughput and latency percentiles.
//   quorvane-db-bench [--backend sqlite|postgres|both] [--seconds S] [--connections N]
#include <httplib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "PgCluster.h"

namespace {

using namespace qv::db::testing;
using Clock = std::chrono::steady_clock;

struct Settings {
    std::string backend = "both";
    double seconds = 5;
    int connections = 8;
};

// A User record whose JSON text is exactly `size` bytes.
std::string Record(const std::string& nickname, std::size_t size) {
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
    const std::size_t base = make(0).size();
    return size > base ? make(size - base) : make(0);
}

struct Phase {
    std::vector<double> latenciesMs;
    long errors = 0;
    double seconds = 0;
};

double Percentile(std::vector<double>& v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t i =
        std::min(v.size() - 1, static_cast<std::size_t>(p * (v.size() - 1) + 0.5));
    return v[i];
}

void Print(const char* backend, const char* what, Phase& phase) {
    const double count = static_cast<double>(phase.latenciesMs.size());
    std::printf("%-9s %-4s %9.0f req/s  p50 %6.2f ms  p99 %6.2f ms  max %7.2f ms  (%ld errors)\n",
                backend, what, count / phase.seconds, Percentile(phase.latenciesMs, 0.50),
                Percentile(phase.latenciesMs, 0.99), Percentile(phase.latenciesMs, 1.0),
                phase.errors);
}

Phase Drive(int port, const Settings& s, bool put, std::vector<long>& written) {
    std::vector<std::vector<double>> latencies(static_cast<std::size_t>(s.connections));
    std::vector<long> errors(static_cast<std::size_t>(s.connections), 0);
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
            std::snprintf(secret, sizeof secret, "%032x", t + 1);
            const httplib::Headers headers = {{"X-Quorvane-Install", secret}};
            const std::string body = Record(nickname, 400);
            auto& mine = latencies[static_cast<std::size_t>(t)];
            mine.reserve(200000);
            while (!go) std::this_thread::yield();
            const auto end = Clock::now() + duration;
            long i = 0;
            while (Clock::now() < end) {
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
                    if (errors[static_cast<std::size_t>(t)]++ == 0)
                        std::fprintf(stderr, "first failure on connection %d: %s\n", t,
                                     res ? std::to_string(res->status).c_str()
                                         : httplib::to_string(res.error()).c_str());
                } else {
                    mine.push_back(std::chrono::duration<double, std::milli>(stop - start).count());
                }
                ++i;
            }
            if (put) written[static_cast<std::size_t>(t)] = i;
        });
    }
    const auto start = Clock::now();
    go = true;
    for (auto& w : workers) w.join();
    Phase phase;
    phase.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    for (auto& l : latencies) phase.latenciesMs.insert(phase.latenciesMs.end(), l.begin(), l.end());
    for (long e : errors) phase.errors += e;
    return phase;
}

bool Measure(const char* backend, const std::string& db, const Settings& s) {
    ChildProcess server;
    ChildProcess::Options options;
    options.captureStdout = true;
    std::string error;
    const std::vector<std::string> argv = {
        QV_DB_PATH,     "--listen",   "127.0.0.1:0",
        "--db",         db,           "--quiet",
        "--write-rate", "1000000000", "--write-burst",
        "1000000000",   "--threads",  std::to_string(s.connections + 8)};
    if (!server.Start(argv, options, error)) {
        std::fprintf(stderr, "cannot start quorvane-db: %s\n", error.c_str());
        return false;
    }
    std::string line;
    if (!server.ReadLine(line, std::chrono::seconds(20))) {
        std::fprintf(stderr, "quorvane-db did not start\n");
        return false;
    }
    const int port = std::stoi(line.substr(line.rfind(':') + 1));
    std::vector<long> written(static_cast<std::size_t>(s.connections), 0);
    Phase puts = Drive(port, s, true, written);
    Phase gets = Drive(port, s, false, written);
    Print(backend, "PUT", puts);
    Print(backend, "GET", gets);
    server.Signal(SIGTERM);
    server.Wait();
    return puts.errors == 0 && gets.errors == 0;
}

}  // namespace

int main(int argc, char** argv) {
    Settings s;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--backend")
            s.backend = argv[i + 1];
        else if (flag == "--seconds")
            s.seconds = std::stod(argv[i + 1]);
        else if (flag == "--connections")
            s.connections = std::max(1, std::stoi(argv[i + 1]));
        else {
            std::fprintf(stderr,
                         "usage: quorvane-db-bench [--backend sqlite|postgres|both] "
                         "[--seconds S] [--connections N]\n");
            return 2;
        }
    }
    std::printf("%d connections, %.0f s per phase, 400-byte User records, loopback\n",
                s.connections, s.seconds);
    bool ok = true;
    if (s.backend == "sqlite" || s.backend == "both") {
        char dir[] = "/tmp/qvbench-XXXXXX";
        if (!mkdtemp(dir)) return 1;
        ok = Measure("sqlite", std::string(dir) + "/bench.sqlite", s) && ok;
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
    }
    return ok ? 0 : 1;
}
