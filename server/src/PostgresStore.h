#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

#include "JsonStore.h"

struct pg_conn;

namespace qv::db {

// The store for many players: PostgreSQL through libpq, any number of servers side by side.
// Writes that overlap (one path at or below the other) exclude each other through
// transaction-scoped advisory locks taken root first: shared on every ancestor, exclusive on
// the path itself; the one row above a path, when there is one, is also locked while it is
// patched. Reads are one statement, so one snapshot.
class PostgresStore : public JsonStore {
  public:
    // conninfo is a libpq connection string or postgres:// URL; it is never logged.
    explicit PostgresStore(std::string conninfo, std::size_t connections = 8);
    ~PostgresStore() override;
    PostgresStore(const PostgresStore&) = delete;
    PostgresStore& operator=(const PostgresStore&) = delete;

    static bool IsUrl(const std::string& text);

  protected:
    std::optional<OwnerHash> OwnerRow(const std::string& key) override;
    void InWriteTransaction(const Path& path,
                            const std::function<bool(Transaction&)>& body) override;
    std::vector<StoredRow> Snapshot(const std::vector<std::string>& keys, const std::string& below,
                                    std::size_t maxBytes, bool& over) override;
    void ForEachRow(const std::function<void(const StoredRow&)>& each) override;

  private:
    class Connection;
    class Lease;
    class Tx;

    Connection* Acquire();
    void KeyOwnersBySkeleton(Connection& c);
    void Release(Connection* connection);

    std::string conninfo_;
    std::size_t maxConnections_;
    std::mutex mutex_;
    std::condition_variable available_;
    std::vector<Connection*> idle_;
    std::size_t open_ = 0;
};

}  // namespace qv::db
