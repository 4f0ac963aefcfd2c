/*
 * Races writes through two servers on one Postgres database and checks that the result is one that
 * writes made one after another could have left. The fixture gives each server a store of its own
 * on that database. A helper starts threads, holds them at a flag and lets them go together, and a
 * thread's number picks its server: even for the first, odd for the second. The races are claims
 * of a nickname, inserts under one parent, and a replace against a write below it.
 */
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "DbTestSupport.h"
#include "PostgresStore.h"

namespace qv::db::test {
namespace {

// Two servers, each with its own connections, on one database: what a load balancer spreads
// players over.
class PostgresTwoServersTest : public ::testing::Test {
  protected:
    void SetUp() override {
        PostgresBackend backend;
        first = backend.Open();
        second = std::make_unique<PostgresStore>(backend.DbArgument());
        a = std::make_unique<RunningServer>(*first, TestOptions());
        b = std::make_unique<RunningServer>(*second, TestOptions());
    }
    RunningServer& Server(int i) { return i % 2 ? *b : *a; }

    // Runs fn(thread) on n threads at once.
    template <typename Fn>
    static void Together(int n, Fn fn) {
        // Threads take time to start, so without this flag the first could be done before the last
        // exists and little would overlap. The flag and fn are captured by reference, which holds
        // because the joins come before this function returns.
        std::atomic<bool> go{false};
        std::vector<std::thread> threads;
        for (int t = 0; t < n; ++t)
            threads.emplace_back([&, t] {
                while (!go) std::this_thread::yield();
                fn(t);
            });
        go = true;
        for (auto& th : threads) th.join();
    }

    // Members are destroyed in reverse order, so both servers go before the stores they were built
    // on.
    std::unique_ptr<JsonStore> first, second;
    std::unique_ptr<RunningServer> a, b;
};

TEST_F(PostgresTwoServersTest, ExactlyOneInstallWinsARacedClaim) {
    for (int round = 0; round < 10; ++round) {
        const std::string path = "/Users/race" + std::to_string(round) + "-Data-1.json";
        std::atomic<int> stored{0}, refused{0};
        Together(12, [&](int t) {
            char secret[33];
            // Gives each thread its own secret: thread 0 sends 31 zeros and a 1, thread 11 sends
            // 31 zeros and a c. The 32 digits and the terminator fill the 33 bytes exactly.
            std::snprintf(secret, sizeof secret, "%032x", t + 1);
            auto res = Server(t).Client().Put(path.c_str(), {{"X-Quorvane-Install", secret}},
                                              UserRecord("race" + std::to_string(round), t).dump(),
                                              "application/json");
            if (res && res->status == 200) ++stored;
            if (res && res->status == 403) ++refused;
        });
        EXPECT_EQ(stored, 1) << path;
        // 1 and 11 add up to the 12 threads, so a request that got no answer, or another status,
        // fails the test too.
        EXPECT_EQ(refused, 11) << path;
    }
}

TEST_F(PostgresTwoServersTest, ConcurrentWritesIntoOneValueLoseNothing) {
    ASSERT_EQ(a->Client().Put("/Doc.json", R"({"k":0})", "application/json")->status, 200);
    Together(8, [&](int t) {
        auto client = Server(t).Client();
        for (int i = 0; i < 25; ++i) {
            const std::string path =
                "/Doc/t" + std::to_string(t) + "_" + std::to_string(i) + ".json";
            auto res = client.Put(path.c_str(), std::to_string(i), "application/json");
            EXPECT_TRUE(res && res->status == 200);
        }
    });
    const Json doc = Json::parse(b->Client().Get("/Doc.json")->body);
    // The seeded k and 200 writes make 201 members. Two writers that both read the old value and
    // wrote it back would leave fewer.
    EXPECT_EQ(doc.size(), 1u + 8 * 25);
    EXPECT_EQ(doc["t7_24"], 24);
}

TEST_F(PostgresTwoServersTest, OverlappingReplacesNeverInterleave) {
    // A parent and a grandchild written at once from an empty tree, on two servers: without
    // exclusion, the parent's replace misses the grandchild's new row and both rows stay.
    PGconn* conn = PQconnectdb(PostgresBackend().DbArgument().c_str());
    auto rowsUnderTree = [&] {
        PGresult* r = PQexec(conn, "SELECT count(*) FROM qv_nodes WHERE path LIKE 'Tree%'");
        const int n = std::atoi(PQgetvalue(r, 0, 0));
        PQclear(r);
        return n;
    };
    auto clientA = a->Client();
    auto clientB = b->Client();
    for (int round = 0; round < 150; ++round) {
        ASSERT_EQ(clientA.Put("/Tree.json", "null", "application/json")->status, 200);
        Together(2, [&](int t) {
            auto res = t ? clientB.Put("/Tree.json", R"({"n":1})", "application/json")
                         : clientA.Put("/Tree/a/b.json", R"({"m":2})", "application/json");
            EXPECT_TRUE(res && res->status == 200);
        });
        // Either order leaves one row. If the grandchild lands first, the parent's replace wipes
        // it and n stands alone; if the parent lands first, the grandchild is merged into the
        // parent's row.
        ASSERT_EQ(rowsUnderTree(), 1) << "round " << round << ": a row lies below another";
        const Json tree = Json::parse(clientB.Get("/Tree.json")->body);
        EXPECT_TRUE(tree == Json::parse(R"({"n":1})") ||
                    tree == Json::parse(R"({"n":1,"a":{"b":{"m":2}}})"))
            << tree.dump();
    }
    PQfinish(conn);
}

}  // namespace
}  // namespace qv::db::test
