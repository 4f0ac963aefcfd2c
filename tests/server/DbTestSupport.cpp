/*
 * Gives the server tests their storage and an in-process server to talk to. A backend names its
 * database through DbArgument, Open returns a store on it, and RunningServer serves that store on
 * a thread of its own. The PostgreSQL backend goes through one cluster shared by the whole test
 * program, so its tests are kept apart by emptying tables, while each SQLite backend has its own
 * folder.
 */
#include "DbTestSupport.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <stdexcept>

#include "PostgresStore.h"
#include "SqliteStore.h"

namespace qv::db::test {

namespace fs = std::filesystem;

TempFolder::TempFolder() {
    // mkdtemp overwrites the six X characters in place, so it needs a writable buffer, and path_
    // can be taken only after the call.
    std::string pattern = (fs::temp_directory_path() / "qvdb-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    path_ = pattern;
}

TempFolder::~TempFolder() {
    // With an error_code, remove_all reports failure without throwing filesystem errors out of the
    // destructor.
    std::error_code ec;
    fs::remove_all(path_, ec);
}

Json UserRecord(const std::string& name, int level) {
    Json r;
    r["userName"] = name;
    r["userCountry"] = "Turkey";
    r["userScore"] = "1500";
    r["userFirstLogin"] = "24.12.2026 00:10";
    r["userLastLogin"] = "24.12.2026 00:40";
    r["userLevel"] = level;
    r["userMergeLevel"] = 7;
    r["userTimerSave"] = "1:2:3";
    r["userTodayTimerSave"] = "0:4:5";
    r["countryRegionSave"] = "English";
    r["totalAdsNumber"] = 2;
    return r;
}

namespace {

class ClusterEnvironment : public ::testing::Environment {
  public:
    testing::PgCluster& Get() {
        // The lock keeps two threads from both finding cluster_ empty and each starting a cluster.
        std::lock_guard lock(mutex_);
        if (!cluster_) {
            std::string error;
            cluster_ = testing::PgCluster::Start({}, error);
            if (!cluster_ || !cluster_->CreateDatabase("qvtest", error))
                throw std::runtime_error("no PostgreSQL cluster for the tests: " + error);
        }
        return *cluster_;
    }
    void TearDown() override { cluster_.reset(); }

  private:
    std::mutex mutex_;
    std::unique_ptr<testing::PgCluster> cluster_;
};

// Registered during static initialisation because GoogleTest must know its environments before
// RUN_ALL_TESTS. GoogleTest owns and deletes the object, hence the raw pointer.
ClusterEnvironment* const clusterEnvironment =
    static_cast<ClusterEnvironment*>(::testing::AddGlobalTestEnvironment(new ClusterEnvironment));

std::string ReadAll(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

testing::PgCluster& SharedCluster() {
    return clusterEnvironment->Get();
}

std::unique_ptr<JsonStore> SqliteBackend::Open() {
    return std::make_unique<SqliteStore>(DbArgument());
}

std::string SqliteBackend::Everything() const {
    // In write-ahead mode SQLite keeps recent commits in the -wal file until a checkpoint, so the
    // main file alone could miss them. A file that does not exist reads as an empty string.
    return ReadAll(DbArgument()) + ReadAll(DbArgument() + "-wal");
}

std::string PostgresBackend::DbArgument() const {
    return SharedCluster().Url("qvtest");
}

std::unique_ptr<JsonStore> PostgresBackend::Open() {
    // The store is built first because TRUNCATE needs the tables to exist.
    auto store = std::make_unique<PostgresStore>(DbArgument());
    std::string error;
    if (!SharedCluster().Exec("qvtest", "TRUNCATE qv_nodes, qv_owners, qv_transfer_codes", error))
        throw std::runtime_error(error);
    return store;
}

std::string PostgresBackend::Everything() const {
    PGconn* conn = PQconnectdb(DbArgument().c_str());
    std::string all;
    for (const char* sql : {"SELECT path, value FROM qv_nodes", "SELECT * FROM qv_owners",
                            "SELECT * FROM qv_transfer_codes"}) {
        PGresult* r = PQexec(conn, sql);
        // PQgetvalue returns an empty string for NULL, so such a column adds only a newline.
        for (int i = 0; i < PQntuples(r); ++i)
            for (int j = 0; j < PQnfields(r); ++j) all += std::string(PQgetvalue(r, i, j)) + "\n";
        PQclear(r);
    }
    PQfinish(conn);
    return all;
}

DbServerOptions TestOptions() {
    DbServerOptions o;
    o.port = 0;
    o.log = nullptr;
    o.writeRate = 1e6;
    o.writeBurst = 1e6;
    o.threads = 16;
    return o;
}

RunningServer::RunningServer(JsonStore& store, DbServerOptions options)
    : server_(store, std::move(options)) {
    std::string error;
    if (!server_.Bind(error)) throw std::runtime_error("the test server did not start: " + error);
    // Bind has already succeeded on the constructing thread, so a failure there throws before any
    // thread exists. Waiting for Running() afterwards keeps the destructor from calling Stop
    // before Run is under way.
    thread_ = std::thread([this] { server_.Run(); });
    while (!server_.Running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

RunningServer::~RunningServer() {
    // Stop has to come before join, which waits for Run to return. Without the join, destroying a
    // joinable std::thread would terminate the program.
    server_.Stop();
    thread_.join();
}

httplib::Client RunningServer::Client() const {
    httplib::Client client("127.0.0.1", Port());
    client.set_connection_timeout(5);
    client.set_read_timeout(10);
    return client;
}

}  // namespace qv::db::test
