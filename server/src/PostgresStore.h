#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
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

    bool WritesQueue() const override { return true; }

  protected:
    std::optional<OwnerHash> OwnerRow(const std::string& key) override;
    void InWriteTransaction(const WriteScope& scope,
                            const std::function<bool(Transaction&)>& body) override;
    void QueueWrite(const WriteScope& scope, std::function<bool(Transaction&)> body,
                    std::function<void(std::exception_ptr)> done) override;
    std::vector<StoredRow> Snapshot(const std::vector<std::string>& keys, const std::string& below,
                                    std::size_t maxBytes, bool& over) override;
    void ForEachRow(const std::function<void(const StoredRow&)>& each) override;

  private:
    class Connection;
    class Lease;
    class Batch;
    class Tx;
    // A write waiting for the transaction that will hold it.
    struct PendingWrite {
        PendingWrite(const WriteScope& scope, std::function<bool(Transaction&)> body,
                     std::function<void(std::exception_ptr)> done);
        Path path;
        std::function<bool(Transaction&)> body;
        std::function<void(std::exception_ptr)> done;
        bool alone;                      // runs in a transaction of its own
        std::string nickname, skeleton;  // of the claim it checks; empty for none
        std::vector<std::string> locks;  // advisory lock numbers, in the order taken
        std::vector<std::string> ancestors;
        bool finished = false;  // committed, refused, or failed with error
        std::exception_ptr error;
    };
    // Writes one transaction holds at most.
    static constexpr std::size_t kMaxGroup = 64;
    // Threads that run the write transactions, one at a time each: a few keep the commits
    // flowing while the writes that arrive meanwhile gather for the next; more only split
    // them into smaller groups.
    static constexpr std::size_t kCommitters = 4;

    void Enqueue(std::unique_ptr<PendingWrite> write);
    void Commit();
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

    // Writes waiting for a transaction, and the threads that commit them.
    std::mutex queueMutex_;
    std::condition_variable queued_;
    std::deque<PendingWrite*> queue_;
    std::size_t idleCommitters_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> committers_;
};

}  // namespace qv::db
