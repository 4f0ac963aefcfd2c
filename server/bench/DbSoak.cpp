// Soak test of durability: quorvane-db under a write load is killed with SIGKILL at random
// moments and started again on the same database, and after every restart each write it had
// acknowledged before the kill is read back; at the end, every cycle's writes once more.
//   quorvane-db-soak [--cycles N] [--db FILE_OR_POSTGRES_URL | --db postgres]
// "--db postgres" runs it on a throwaway PostgreSQL cluster of its own.
#include <httplib.h>
#include <signal.h>
#include <stdlib.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "PgCluster.h"

namespace {

using qv::db::testing::ChildProcess;
using Json = nlohmann::json;

constexpr int kWriters = 4;

// The server picks a free port itself (port 0), so the port is read from the first line it prints,
// which must come within 30 seconds.
bool StartServer(const std::string& db, ChildProcess& child, int& port) {
    ChildProcess::Options options;
    options.captureStdout = true;
    std::string error, line;
    // All the writers share one client address, so the server's limit on writes per address is
    // raised far above what they can send; otherwise much of the load would be refused with 429.
    if (!child.Start({QV_DB_PATH, "--listen", "127.0.0.1:0", "--db", db, "--quiet", "--write-rate",
                      "1000000000", "--write-burst", "1000000000"},
                     options, error) ||
        !child.ReadLine(line, std::chrono::seconds(30))) {
        std::fprintf(stderr, "quorvane-db did not start: %s\n", error.c_str());
        return false;
    }
    // A line ending in ":41873 (postgresql)" gives 41873, because atoi stops at the space. Without
    // a colon, npos + 1 wraps to 0, and a line that does not start with a number then gives 0,
    // which is refused below.
    port = std::atoi(line.c_str() + line.rfind(':') + 1);
    return port > 0;
}

std::string Numbered(const char* prefix, int n) {
    std::string text = prefix;
    text += std::to_string(n);
    return text;
}

std::string CyclePath(int cycle) {
    return Numbered("/Soak/c", cycle);
}

// Every acknowledged write of the cycle must be there with its value.
long Missing(httplib::Client& client, int cycle, const std::vector<std::vector<int>>& acked) {
    auto res = client.Get((CyclePath(cycle) + ".json").c_str());
    // -1 stands for a cycle that could not be read at all; both callers count it as one lost
    // write.
    if (!res || res->status != 200) return -1;
    const Json got = Json::parse(res->body);
    long missing = 0;
    for (int t = 0; t < kWriters; ++t) {
        for (int i : acked[static_cast<std::size_t>(t)]) {
            const std::string key = std::to_string(i);
            const std::string writer = Numbered("w", t);
            // The order matters: got is const, and indexing a const object by an absent key is
            // undefined, so each contains comes before its lookup. A missing writer, a missing key
            // and a wrong value each count as one.
            if (!got.is_object() || !got.contains(writer) || !got[writer].contains(key) ||
                got[writer][key] != i)
                ++missing;
        }
    }
    return missing;
}

}  // namespace

int main(int argc, char** argv) {
    int cycles = 200;
    std::string db;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--cycles") {
            cycles = std::max(1, std::atoi(argv[i + 1]));
        } else if (flag == "--db") {
            db = argv[i + 1];
        } else {
            std::fprintf(stderr, "usage: quorvane-db-soak [--cycles N] [--db FILE_OR_URL]\n");
            return 2;
        }
    }
    char dir[] = "/tmp/qvsoak-XXXXXX";
    if (!mkdtemp(dir)) return 1;
    if (db.empty()) db = std::string(dir) + "/soak.sqlite";
    std::unique_ptr<qv::db::testing::PgCluster> cluster;
    if (db == "postgres") {
        std::string error;
        qv::db::testing::PgCluster::Settings settings;
        settings.durable = true;  // a kill must find what a real installation keeps
        cluster = qv::db::testing::PgCluster::Start(settings, error);
        if (!cluster || !cluster->CreateDatabase("soak", error)) {
            std::fprintf(stderr, "no PostgreSQL cluster: %s\n", error.c_str());
            return 1;
        }
        db = cluster->Url("soak");
    }

    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<int> lifetime(20, 400);  // milliseconds of load before a kill
    std::vector<std::vector<std::vector<int>>> acknowledged(static_cast<std::size_t>(cycles));
    long totalAcked = 0, totalMissing = 0;
    const auto started = std::chrono::steady_clock::now();

    for (int cycle = 0; cycle < cycles; ++cycle) {
        ChildProcess server;
        int port = 0;
        if (!StartServer(db, server, port)) return 1;
        httplib::Client check("127.0.0.1", port);
        // Checked before the new load starts. Each cycle writes below a path of its own, so later
        // cycles do not overwrite what an earlier one acknowledged.
        if (cycle > 0) {
            const long missing = Missing(check, cycle - 1, acknowledged[cycle - 1]);
            if (missing != 0) {
                std::printf("cycle %d: %ld acknowledged writes lost\n", cycle - 1, missing);
                totalMissing += missing < 0 ? 1 : missing;
            }
        }
        auto& acked = acknowledged[static_cast<std::size_t>(cycle)];
        // One list per writer, made before the threads start: each thread appends to its own list
        // alone, so no lock is needed, and the lists are read only after the joins.
        acked.resize(kWriters);
        std::atomic<bool> stop{false};
        std::vector<std::thread> writers;
        for (int t = 0; t < kWriters; ++t) {
            writers.emplace_back([&, t] {
                httplib::Client client("127.0.0.1", port);
                client.set_read_timeout(5);
                const std::string base = CyclePath(cycle) + Numbered("/w", t) + "/";
                // The number is both key and value: writer 2 of cycle 7 puts 15 at
                // /Soak/c7/w2/15.json, and Missing later expects got["w2"]["15"] to be 15.
                for (int i = 0; !stop; ++i) {
                    auto res = client.Put((base + std::to_string(i) + ".json").c_str(),
                                          std::to_string(i), "application/json");
                    // No answer, as after the kill, ends the writer. The write under way may or
                    // may not have been stored; it is not recorded, so either outcome passes the
                    // check.
                    if (!res) break;
                    if (res->status == 200) acked[static_cast<std::size_t>(t)].push_back(i);
                }
            });
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(lifetime(random)));
        // The kill comes before stop is set, so that it strikes while writes are still under way.
        // Waiting for the process to end keeps the next cycle from opening the database beside it.
        server.Signal(SIGKILL);
        server.Wait();
        stop = true;
        for (auto& w : writers) w.join();
        for (const auto& a : acked) totalAcked += static_cast<long>(a.size());
    }

    // A last start: the last cycle's writes, then all of them again.
    ChildProcess server;
    int port = 0;
    if (!StartServer(db, server, port)) return 1;
    httplib::Client check("127.0.0.1", port);
    long finalMissing = 0;
    for (int cycle = 0; cycle < cycles; ++cycle) {
        const long missing = Missing(check, cycle, acknowledged[static_cast<std::size_t>(cycle)]);
        // A write already reported as lost is counted again here if it is still missing, so the
        // two totals may overlap.
        finalMissing += missing < 0 ? 1 : missing;
    }
    server.Signal(SIGTERM);
    server.Wait();
    std::filesystem::remove_all(dir);

    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf(
        "%d kills in %.0f s: %ld acknowledged writes, %ld lost after a kill, %ld lost at "
        "the final check\n",
        cycles, seconds, totalAcked, totalMissing, finalMissing);
    return totalMissing == 0 && finalMissing == 0 ? 0 : 1;
}
