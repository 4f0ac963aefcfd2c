#pragma once

#include <memory>
#include <string>

#include "ChildProcess.h"

namespace qv::db::testing {

// A throwaway PostgreSQL cluster in a temporary folder, reached only through a Unix socket
// there. PostgreSQL refuses to run as root, so under root it runs as the "postgres" system
// user. The cluster stops and its folder goes when the object does, and the server also dies
// with the thread that started it.
class PgCluster {
  public:
    struct Settings {
        bool durable = false;  // fsync on: for measurements, not for tests
        int maxConnections = 100;
    };

    // Null with the reason in error when no cluster could be started.
    static std::unique_ptr<PgCluster> Start(const Settings& settings, std::string& error);
    ~PgCluster();
    PgCluster(const PgCluster&) = delete;
    PgCluster& operator=(const PgCluster&) = delete;

    // A postgres:// URL of a database in the cluster (created by CreateDatabase).
    std::string Url(const std::string& database) const;
    // Names are the caller's own: lowercase letters, digits and "_".
    bool CreateDatabase(const std::string& name, std::string& error);
    // Runs one statement without parameters (test set-up only); false with the reason.
    bool Exec(const std::string& database, const std::string& sql, std::string& error);
    const std::string& Folder() const { return folder_; }

  private:
    PgCluster() = default;
    void Stop();

    std::string folder_;
    ChildProcess server_;
};

}  // namespace qv::db::testing
