#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "DbTestSupport.h"
#include "OwnershipGuard.h"
#include "PostgresStore.h"

namespace qv::db::test {
namespace {

const std::string kMine = "0123456789abcdef0123456789abcdef";
const std::string kTheirs = "fedcba9876543210fedcba9876543210";

// A session of its own that holds the row at a path locked until Release, so that the write
// a store runs below it waits, and the writes queued behind it gather into one transaction.
class RowGate {
  public:
    RowGate(const std::string& url, const std::string& path) : conn_(PQconnectdb(url.c_str())) {
        Exec("BEGIN");
        const char* values[] = {path.c_str()};
        PGresult* r = PQexecParams(conn_, "SELECT 1 FROM qv_nodes WHERE path = $1 FOR UPDATE", 1,
                                   nullptr, values, nullptr, nullptr, 0);
        EXPECT_EQ(PQntuples(r), 1) << path;
        PQclear(r);
    }
    ~RowGate() {
        Release();
        PQfinish(conn_);
    }
    void Release() {
        if (open_) Exec("COMMIT");
        open_ = false;
    }
    // Until a session waits for the row.
    void AwaitWaiter() {
        for (int i = 0; i < 500; ++i) {
            PGresult* r = PQexec(conn_,
                                 "SELECT count(*) FROM pg_stat_activity WHERE wait_event_type = "
                                 "'Lock' AND datname = current_database()");
            const bool waiting = std::string(PQgetvalue(r, 0, 0)) != "0";
            PQclear(r);
            if (waiting) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ADD_FAILURE() << "no write waits at the gate";
    }

  private:
    void Exec(const char* sql) { PQclear(PQexec(conn_, sql)); }
    PGconn* conn_;
    bool open_ = true;
};

// A write run on a thread of its own, as a request would.
struct Writing {
    std::optional<JsonStore::WriteOutcome> outcome;  // none when it failed
    bool failed = false;
    std::thread thread;
};

class PostgresGroupCommitTest : public ::testing::Test {
  protected:
    void SetUp() override {
        PostgresBackend backend;
        backend.Open();  // an empty database
        url = backend.DbArgument();
        // One connection: one commit thread, so that the queued writes share its next
        // transaction.
        store = std::make_unique<PostgresStore>(url, 1);
        ASSERT_EQ(store->Replace({"Gate"}, Json::parse(R"({"n":0})"), nullptr),
                  JsonStore::WriteOutcome::Stored);
    }

    void Start(Writing& w, JsonStore& on, std::vector<std::string> path, Json value,
               std::optional<std::string> secret = std::nullopt) {
        w.thread = std::thread([&w, &on, path = std::move(path), value = std::move(value), secret,
                                this] {
            std::optional<JsonStore::Writer> writer;
            if (path.size() == 2 && path[0] == "Users")
                writer = JsonStore::Writer{path[1].substr(0, path[1].find('-')), secret, &guard};
            try {
                w.outcome = on.Replace(path, value, writer ? &*writer : nullptr);
            } catch (const StoreError&) {
                w.failed = true;
            }
        });
    }

    // The write below the gate, held until the gate opens.
    void HoldCommits(RowGate& gate, Writing& held, JsonStore& on) {
        Start(held, on, {"Gate", "n"}, 1);
        gate.AwaitWaiter();
    }

    std::string url;
    OwnershipGuard guard;
    std::unique_ptr<PostgresStore> store;
};

TEST_F(PostgresGroupCommitTest, AWriteRefusedOrFailingInAGroupTakesNoOtherWithIt) {
    const JsonStore::Writer owner{"taken", kMine, &guard};
    ASSERT_EQ(store->Replace({"Users", "taken-Data-1"}, UserRecord("taken", 1), &owner),
              JsonStore::WriteOutcome::Stored);
    // Bytes the database refuses as text (the server's path rules keep them out): the
    // write's statements fail in the database itself.
    const std::vector<std::string> undecodable = {"Odd", "bad\xff"};

    RowGate gate(url, "Gate");
    Writing held;
    HoldCommits(gate, held, *store);
    std::vector<Writing> ok(6);
    Writing refused, failing, firstClaim;
    for (std::size_t i = 0; i < ok.size(); ++i)
        Start(ok[i], *store, {"Users", "ok" + std::to_string(i) + "-Data-1"},
              UserRecord("ok" + std::to_string(i), 2), kMine);
    Start(refused, *store, {"Users", "taken-Data-1"}, UserRecord("taken", 9), kTheirs);
    Start(failing, *store, undecodable, Json::parse(R"({"x":1})"));
    Start(firstClaim, *store, {"Users", "Fresh-Data-1"}, UserRecord("Fresh", 3), kTheirs);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // all queued
    gate.Release();
    for (Writing* w : {&held, &refused, &failing, &firstClaim}) w->thread.join();
    for (Writing& w : ok) w.thread.join();

    EXPECT_EQ(held.outcome, JsonStore::WriteOutcome::Stored);
    EXPECT_TRUE(failing.failed);
    EXPECT_EQ(refused.outcome, JsonStore::WriteOutcome::NotOwner);
    EXPECT_EQ(firstClaim.outcome, JsonStore::WriteOutcome::Stored);
    for (std::size_t i = 0; i < ok.size(); ++i) {
        EXPECT_EQ(ok[i].outcome, JsonStore::WriteOutcome::Stored) << i;
        EXPECT_EQ(Json::parse(store->Read({"Users", "ok" + std::to_string(i) + "-Data-1"})),
                  UserRecord("ok" + std::to_string(i), 2));
    }
    EXPECT_EQ(Json::parse(store->Read({"Users", "taken-Data-1"})), UserRecord("taken", 1));
    EXPECT_EQ(Json::parse(store->Read({"Gate"})), Json::parse(R"({"n":1})"));
    EXPECT_EQ(store->Read({"Odd"}), "null");
    // The claim made inside the group holds, for its own install only.
    const JsonStore::Writer other{"fresh", kMine, &guard};
    EXPECT_EQ(store->Replace({"Users", "fresh-Data-2"}, UserRecord("fresh", 1), &other),
              JsonStore::WriteOutcome::NotOwner);
}

TEST_F(PostgresGroupCommitTest, WritesOfOneNicknameOrOnePathInOneQueueLandInOrder) {
    RowGate gate(url, "Gate");
    Writing held;
    HoldCommits(gate, held, *store);
    // A claim and a write of a look-alike without a secret, and one path written twice: each
    // later write sees what the earlier did (the claim refuses it), the last written stays.
    std::vector<Writing> w(4);
    Start(w[0], *store, {"Users", "Mia-Data-1"}, UserRecord("Mia", 1), kMine);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    Start(w[1], *store, {"Users", "MIA-Data-1"}, UserRecord("MIA", 2));  // no secret
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    Start(w[2], *store, {"Board"}, Json::parse(R"({"v":1})"));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    Start(w[3], *store, {"Board"}, Json::parse(R"({"v":2})"));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    gate.Release();
    held.thread.join();
    for (Writing& x : w) x.thread.join();
    EXPECT_EQ(w[0].outcome, JsonStore::WriteOutcome::Stored);
    EXPECT_EQ(w[1].outcome, JsonStore::WriteOutcome::NotOwner);
    EXPECT_EQ(Json::parse(store->Read({"Board"})), Json::parse(R"({"v":2})"));
}

// Two servers whose queued writes cross: each transaction's first write holds its locks while
// it waits for a row, and its second needs a lock the other's first holds. Were the second
// to wait for it, the two would wait for each other until the database's deadlock check broke
// one (set far off here); instead it goes to a later transaction.
TEST_F(PostgresGroupCommitTest, TwoGroupsWhoseWritesCrossNeverWaitForEachOther) {
    const std::string slow = url + "&options=-c%20deadlock_timeout%3D60s";
    store = std::make_unique<PostgresStore>(slow, 1);
    auto second = std::make_unique<PostgresStore>(slow, 1);
    for (const char* row : {"Gate2", "A", "B"})
        ASSERT_EQ(store->Replace({row}, Json::parse(R"({"n":0})"), nullptr),
                  JsonStore::WriteOutcome::Stored);
    RowGate rowA(url, "A"), rowB(url, "B");
    RowGate gateA(url, "Gate"), gateB(url, "Gate2");
    Writing heldA, heldB;
    HoldCommits(gateA, heldA, *store);
    Start(heldB, *second, {"Gate2", "n"}, 1);
    // First writes below A and B (shared locks on A, B), second writes of B and A themselves.
    std::vector<Writing> w(4);
    Start(w[0], *store, {"A", "p"}, 1);
    Start(w[1], *second, {"B", "q"}, 2);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    Start(w[2], *store, {"B"}, 3);
    Start(w[3], *second, {"A"}, 4);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const auto start = std::chrono::steady_clock::now();
    gateA.Release();
    gateB.Release();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // both first writes wait
    rowA.Release();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    rowB.Release();
    for (Writing* x : {&heldA, &heldB, &w[0], &w[1], &w[2], &w[3]}) {
        x->thread.join();
        EXPECT_EQ(x->outcome, JsonStore::WriteOutcome::Stored);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
}

// A server stopped while the store still holds its PUTs waits for the store's answers (which
// it must not take to a loop that is gone), and the writes are kept.
TEST_F(PostgresGroupCommitTest, AServerStoppedWithPutsQueuedWaitsForTheirCommits) {
    RowGate gate(url, "Gate");
    Writing held;
    HoldCommits(gate, held, *store);
    auto server = std::make_unique<RunningServer>(*store, TestOptions());
    const int port = server->Port();
    std::vector<std::thread> clients;
    for (int i = 0; i < 4; ++i)
        clients.emplace_back([port, i] {
            const std::string path = "/Queued/k" + std::to_string(i) + ".json";
            httplib::Client("127.0.0.1", port)
                .Put(path.c_str(), std::to_string(i), "application/json");
        });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // all four queued
    std::thread opener([&gate] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        gate.Release();
    });
    server.reset();
    opener.join();
    held.thread.join();
    for (auto& c : clients) c.join();
    EXPECT_EQ(Json::parse(store->Read({"Queued"})),
              Json::parse(R"({"k0":0,"k1":1,"k2":2,"k3":3})"));
}

}  // namespace
}  // namespace qv::db::test
