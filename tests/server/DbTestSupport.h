#pragma once

#include <httplib.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "DbServer.h"
#include "Json.h"
#include "JsonStore.h"
#include "PgCluster.h"

namespace qv::db::test {

// A fresh folder under the temporary directory, removed with the object.
class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    const std::string& Path() const { return path_; }

  private:
    std::string path_;
};

// A well-formed User record, as the game sends it.
Json UserRecord(const std::string& name, int level = 1);

// The cluster every PostgreSQL test shares; started on first use, stopped at the end of the
// test program whether the tests passed or not.
testing::PgCluster& SharedCluster();

// Every text the backend holds, rows and owners, for looking for what must not be there.
struct SqliteBackend {
    static constexpr const char* kName = "Sqlite";
    TempFolder folder;
    std::string DbArgument() const { return folder.Path() + "/profile-db.sqlite"; }
    std::unique_ptr<JsonStore> Open();
    // The raw bytes of the database files.
    std::string Everything() const;
};

struct PostgresBackend {
    static constexpr const char* kName = "Postgres";
    std::string DbArgument() const;
    // Opens the shared test database, emptied.
    std::unique_ptr<JsonStore> Open();
    // Every stored column value, one after the other.
    std::string Everything() const;
};

struct BackendNames {
    template <typename T>
    static std::string GetName(int) {
        return T::kName;
    }
};

// The server in this process, on a free loopback port, on its own thread.
class RunningServer {
  public:
    RunningServer(JsonStore& store, DbServerOptions options);
    ~RunningServer();
    int Port() const { return server_.Port(); }
    httplib::Client Client() const;

  private:
    DbServer server_;
    std::thread thread_;
};

// Options for tests: a free port, no log, a write limit no test reaches by accident.
DbServerOptions TestOptions();

}  // namespace qv::db::test
