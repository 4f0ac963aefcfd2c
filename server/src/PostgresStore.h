#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <semaphore>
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
    void InWriteTransaction(const WriteScope& scope,
                            const std::function<bool(Transaction&)>& body) override;
    std::vector<StoredRow> Snapshot(const std::vector<std::string>& keys, const std::string& below,
                                    std::size_t maxBytes, bool& over) override;
    void ForEachRow(const std::function<void(const StoredRow&)>& each) override;

  private:
    class Connection;
    class Lease;
    class Batch;
    class Tx;
    // A write waiting for the transaction that will hold it; it sleeps on its own semaphore
    // and is woken once: to lead the next transaction, or when it is done.
    struct PendingWrite {
        PendingWrite(const WriteScope& scope, const std::function<bool(Transaction&)>& body);
        const Path& path;
        const std::function<bool(Transaction&)>* body;
        bool alone;
        std::string nickname, skeleton;  // of the claim it checks; empty for none
        std::vector<std::string> locks;  // advisory lock numbers, in the order taken
        std::vector<std::string> ancestors;
        std::binary_semaphore wake{0};
        bool done = false;
        std::exception_ptr error;
    };
    // Writes one transaction holds at most.
    static constexpr std::size_t kMaxGroup = 64;
    // Write transactions under way at once: a few keep the commits flowing while the writes
    // that arrive meanwhile gather for the next; more only split them into smaller groups.
    static constexpr std::size_t kMaxLeaders = 4;

    void LeadGroups(PendingWrite& mine);
    void TakeCompanions(std::vector<PendingWrite*>& group);
    void CommitGroup(const std::vector<PendingWrite*>& group, std::vector<PendingWrite*>& later);
    void RunGroup(Batch& batch, const std::vector<PendingWrite*>& group, std::vector<bool>& joined);
    Connection* Acquire();
    void KeyOwnersBySkeleton(Connection& c);
    void Release(Connection* connection);

    std::string conninfo_;
    std::size_t maxConnections_;
    std::mutex mutex_;
    std::condition_variable available_;
    std::vector<Connection*> idle_;
    std::size_t open_ = 0;

    // Writes waiting for a transaction, and the transactions under way (one per leader).
    std::mutex queueMutex_;
    std::deque<PendingWrite*> queue_;
    std::size_t leaders_ = 0;
};

}  // namespace qv::db
