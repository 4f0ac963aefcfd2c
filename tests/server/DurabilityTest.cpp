/*
 * Checks what must hold when the server is killed, written to by many clients at once, started
 * twice on one file, or exported while it serves. The typed tests run once per backend and take
 * only Open and DbArgument from it, so one body covers SQLite and PostgreSQL. Tests that need a
 * kill or a second process start the binary through ServerProcess; the shared-commit test uses the
 * in-process RunningServer. The load tests write over HTTP, keep the status each client saw, then
 * read the tree back and compare it with the records sent.
 */
#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "DbTestSupport.h"

namespace qv::db::test {
namespace {

// quorvane-db as its own process, so that it can be killed.
class ServerProcess {
  public:
    // Listens on port 0 so the system picks a free port, then takes the real one from the digits
    // after the last colon of the start-up line: a line ending in ":40123" gives 40123. ASSERT
    // macros cannot be used in a constructor, so a failed start leaves a port of 0 and lets the
    // caller go on; tests check Port() themselves.
    explicit ServerProcess(const std::string& db) {
        testing::ChildProcess::Options options;
        options.captureStdout = true;
        std::string error;
        // The write limits are set far above what the writers can reach, so a refusal in these
        // tests does not come from rate limiting.
        const bool started =
            child_.Start({QV_DB_PATH, "--listen", "127.0.0.1:0", "--db", db, "--quiet",
                          "--write-rate", "1000000000", "--write-burst", "1000000000"},
                         options, error);
        EXPECT_TRUE(started) << error;
        std::string line;
        EXPECT_TRUE(child_.ReadLine(line, std::chrono::seconds(20))) << "no start-up line";
        const auto colon = line.rfind(':');
        port_ = colon == std::string::npos ? 0 : std::atoi(line.c_str() + colon + 1);
        EXPECT_GT(port_, 0) << line;
    }
    int Port() const { return port_; }
    testing::ChildProcess& Child() { return child_; }

  private:
    testing::ChildProcess child_;
    int port_ = 0;
};

std::string WriterName(int t) {
    std::string name = "w";
    name += std::to_string(t);
    return name;
}

template <typename Backend>
class DbDurabilityTest : public ::testing::Test {
  protected:
    // GoogleTest builds a new fixture for each test, so a SQLite test gets a new folder, while a
    // PostgreSQL test relies on Open to empty the shared database.
    Backend backend;
};

using Backends = ::testing::Types<SqliteBackend, PostgresBackend>;
TYPED_TEST_SUITE(DbDurabilityTest, Backends, BackendNames);

TYPED_TEST(DbDurabilityTest, AcknowledgedWritesSurviveKill9UnderLoad) {
    // The store is closed again at once, so the server process is the one that has the database
    // open.
    this->backend.Open().reset();  // a fresh, empty database
    const std::string db = this->backend.DbArgument();
    constexpr int kWriters = 4;
    // One inner vector per writer and no resizing of the outer one, so the threads can append
    // without a lock.
    std::vector<std::vector<int>> acknowledged(kWriters);
    {
        ServerProcess server(db);
        ASSERT_GT(server.Port(), 0);
        std::atomic<bool> stop{false};
        std::vector<std::thread> writers;
        for (int t = 0; t < kWriters; ++t) {
            writers.emplace_back([&, t] {
                httplib::Client client("127.0.0.1", server.Port());
                client.set_read_timeout(5);
                char secret[33];
                // Pads to 32 hex digits, which with the terminator fills the 33 bytes. Using t + 1
                // gives each writer a different, non-zero value: writer 0 gets 31 zeros and a 1.
                std::snprintf(secret, sizeof secret, "%032x", t + 1);
                const std::string name = WriterName(t);
                for (int i = 1; !stop; ++i) {
                    const std::string path =
                        "/Users/" + name + "-Data-" + std::to_string(i) + ".json";
                    auto res = client.Put(path.c_str(), {{"X-Quorvane-Install", secret}},
                                          UserRecord(name, i).dump(), "application/json");
                    if (!res) break;  // the server is gone
                    // Only a write whose 200 reached the client is recorded. One in flight at the
                    // kill may or may not be stored, so the check after the restart goes one way:
                    // every recorded write must be there, and extra ones are allowed.
                    if (res->status == 200) acknowledged[static_cast<std::size_t>(t)].push_back(i);
                }
            });
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        server.Child().Signal(SIGKILL);
        // Wait reports death by a signal as 128 plus its number, so SIGKILL (9) gives 137. This
        // proves the server was killed and did not exit by itself earlier.
        EXPECT_EQ(server.Child().Wait(), 128 + SIGKILL);
        stop = true;
        // The writers hold references to server, stop and acknowledged, so they must end before
        // this scope does and before the lists are read.
        for (auto& w : writers) w.join();
    }

    ServerProcess again(db);
    ASSERT_GT(again.Port(), 0);
    httplib::Client client("127.0.0.1", again.Port());
    auto res = client.Get("/Users.json");
    ASSERT_TRUE(res);
    const Json users = Json::parse(res->body);
    std::size_t total = 0;
    for (int t = 0; t < kWriters; ++t) {
        const std::string name = WriterName(t);
        for (int i : acknowledged[static_cast<std::size_t>(t)]) {
            const std::string key = name + "-Data-" + std::to_string(i);
            ASSERT_TRUE(users.contains(key)) << key << " was acknowledged and is lost";
            // The write number is also the record's level, so a value stored under the wrong key
            // would show: w2-Data-17 must hold level 17.
            EXPECT_EQ(users[key], UserRecord(name, i));
            ++total;
        }
    }
    // Without this the loop above would pass even if no write had been acknowledged.
    EXPECT_GT(total, 100u) << "too few writes to call it a load";
    // The claims survived too.
    auto taken = client.Put("/Users/w0-Data-1.json", {{"X-Quorvane-Install", std::string(32, 'e')}},
                            UserRecord("w0").dump(), "application/json");
    ASSERT_TRUE(taken);
    // w0 was first written with another secret, so this one is refused only if the owner entry
    // outlived the kill.
    EXPECT_EQ(taken->status, 403);
    again.Child().Signal(SIGTERM);
    EXPECT_EQ(again.Child().Wait(), 0);
}

// Writes that arrive together share commits; each must still get its own answer, a refused
// one must change nothing while the others in its commit are kept, and no writer may be left
// waiting.
TYPED_TEST(DbDurabilityTest, WritesArrivingTogetherEachGetTheirOwnAnswer) {
    auto store = this->backend.Open();
    DbServerOptions options = TestOptions();
    // More threads than the 32 clients below (24 owners and 8 intruders), so each client's request
    // can be in progress at the same time.
    options.threads = 40;
    RunningServer server(*store, options);
    constexpr int kOwners = 24, kIntruders = 8, kWrites = 25;
    auto secretOf = [](int t) {
        char secret[33];
        std::snprintf(secret, sizeof secret, "%032x", t + 1);
        return std::string(secret);
    };
    {
        // The names are claimed one after another before the race starts, so who owns each name is
        // settled when the intruders arrive.
        httplib::Client client = server.Client();
        for (int t = 0; t < kOwners; ++t) {
            const std::string name = WriterName(t);
            auto claim = client.Put(("/Users/" + name + "-Data-0.json").c_str(),
                                    {{"X-Quorvane-Install", secretOf(t)}}, UserRecord(name).dump(),
                                    "application/json");
            ASSERT_TRUE(claim);
            ASSERT_EQ(claim->status, 200);
        }
    }
    // Every client at once: owners write their records, intruders (secrets of their own) write
    // over the records of every third owner.
    std::vector<std::vector<int>> answers(kOwners + kIntruders);
    std::vector<std::thread> clients;
    for (int t = 0; t < kOwners + kIntruders; ++t) {
        clients.emplace_back([&, t] {
            httplib::Client client = server.Client();
            client.set_read_timeout(20);
            const bool intruder = t >= kOwners;
            // Intruders 24, 25 and so on up to 31 aim at w0, w3 and so on up to w21, so owners
            // with and without an intruder run side by side.
            const std::string name = WriterName(intruder ? (t - kOwners) * 3 : t);
            for (int i = 1; i <= kWrites; ++i) {
                const std::string path = "/Users/" + name + "-Data-" + std::to_string(i) + ".json";
                auto res =
                    client.Put(path.c_str(), {{"X-Quorvane-Install", secretOf(t)}},
                               UserRecord(name, intruder ? 999 : i).dump(), "application/json");
                // A missing answer is stored as 0, so it shows up in the comparison as a wrong
                // status at its own position.
                answers[static_cast<std::size_t>(t)].push_back(res ? res->status : 0);
            }
        });
    }
    for (auto& c : clients) c.join();
    // Comparing whole vectors checks the count as well: exactly 25 answers, all 200 for an owner
    // and all 403 for an intruder.
    for (int t = 0; t < kOwners + kIntruders; ++t)
        EXPECT_EQ(answers[static_cast<std::size_t>(t)],
                  std::vector<int>(kWrites, t < kOwners ? 200 : 403))
            << "client " << t;
    httplib::Client client = server.Client();
    auto res = client.Get("/Users.json");
    ASSERT_TRUE(res);
    const Json users = Json::parse(res->body);
    // 24 owners times 26 records, the claim (Data-0) and 25 writes, makes 624. Refused writes aim
    // at keys the owners also write, so they cannot change this count.
    EXPECT_EQ(users.size(), static_cast<std::size_t>(kOwners * (kWrites + 1)));
    for (int t = 0; t < kOwners; ++t) {
        const std::string name = WriterName(t);
        for (int i = 1; i <= kWrites; ++i) {
            const std::string key = name + "-Data-" + std::to_string(i);
            ASSERT_TRUE(users.contains(key)) << key;
            // An intruder's write that got through would show as level 999, while the owners'
            // levels run from 1 to 25.
            EXPECT_EQ(users[key], UserRecord(name, i)) << key;
        }
    }
}

TEST(DbOneServerPerFile, ASecondServerOnTheFileRefusesToStartAndNamesTheFirst) {
    TempFolder folder;
    const std::string db = folder.Path() + "/profile-db.sqlite";
    std::string error;
    {
        ServerProcess first(db);
        const std::string log = folder.Path() + "/second.log";
        testing::ChildProcess::Options options;
        options.outputFile = log;
        // Run waits for the second server to exit, so its log is complete when it is read below.
        // The message must carry the first server's pid and address, which are compared with the
        // live process.
        EXPECT_EQ(
            testing::ChildProcess::Run(
                {QV_DB_PATH, "--listen", "127.0.0.1:0", "--db", db, "--quiet"}, options, error),
            1)
            << error;
        std::ifstream in(log);
        const std::string said((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        EXPECT_NE(said.find("already served by another quorvane-db"), std::string::npos) << said;
        EXPECT_NE(said.find("pid " + std::to_string(first.Child().Pid())), std::string::npos)
            << said;
        EXPECT_NE(said.find("http://127.0.0.1:" + std::to_string(first.Port())), std::string::npos)
            << said;
        // The first one goes on serving; killed, it leaves the file free.
        auto client = httplib::Client("127.0.0.1", first.Port());
        EXPECT_EQ(client.Get("/Misc.json")->status, 200);
        first.Child().Signal(SIGKILL);
        // Wait makes sure the killed process is gone before the next one opens the file. SIGKILL
        // leaves it no chance to clean up, so the next start must cope with whatever it left
        // behind.
        first.Child().Wait();
    }
    ServerProcess next(db);
    EXPECT_EQ(httplib::Client("127.0.0.1", next.Port()).Get("/Misc.json")->status, 200);
}

// The whole tree, past any answer's limit, goes to a file beside a running server.
TEST(DbExport, StreamsTheWholeTreeToAFileBesideTheServer) {
    TempFolder folder;
    const std::string db = folder.Path() + "/profile-db.sqlite";
    ServerProcess server(db);
    httplib::Client client("127.0.0.1", server.Port());
    for (int i = 0; i < 50; ++i) {
        std::string name = "e";
        name += std::to_string(i);
        ASSERT_EQ(client
                      .Put(("/Users/" + name + "-Data-1.json").c_str(), UserRecord(name).dump(),
                           "application/json")
                      ->status,
                  200);
    }
    ASSERT_EQ(client.Put("/Misc/a/b.json", R"({"c":[1,2]})", "application/json")->status, 200);
    const std::string out = folder.Path() + "/tree.json";
    std::string error;
    // The export is a second process on the same file, yet it must succeed while the server is
    // running, unlike a second server.
    ASSERT_EQ(testing::ChildProcess::Run({QV_DB_PATH, "--db", db, "--export", out}, {}, error), 0)
        << error;
    std::ifstream in(out);
    const Json exported = Json::parse(in);
    // Fifty small records fit well within the default answer limit, so the server can return the
    // whole tree in one answer to compare with the file.
    EXPECT_EQ(exported, Json::parse(client.Get("/.json")->body));
    EXPECT_EQ(exported["Users"].size(), 50u);
    EXPECT_EQ(exported["Misc"]["a"]["b"]["c"][1], 2);
}

}  // namespace
}  // namespace qv::db::test
