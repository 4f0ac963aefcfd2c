#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <semaphore>
#include <string>
#include <thread>
#include <vector>

#include "JsonStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace qv::db {

// The embedded store: one SQLite file in write-ahead-log mode. A write is acknowledged only
// after its commit reached the log file, so killing the server never loses one; power loss
// may take back the last moments (synchronous=NORMAL), the usual bargain for an embedded
// database. One server per file: a second one refuses to start, naming the first. Writes go
// through one connection and share commits when they arrive together; reads run on reader
// connections of their own, beside the writes.
class SqliteStore : public JsonStore {
  public:
    // Serve takes the file for this server alone; Export only reads it, beside a running
    // server.
    enum class Mode { Serve, Export };
    explicit SqliteStore(const std::string& file, Mode mode = Mode::Serve);
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    bool ReadsWait() const override { return false; }

    // Writes the listen address into the lock file, for a second server's refusal.
    void Announce(const std::string& where) override;

  protected:
    std::optional<OwnerHash> OwnerRow(const std::string& key) override;
    void InWriteTransaction(const WriteScope& scope,
                            const std::function<bool(Transaction&)>& body) override;
    std::vector<StoredRow> Snapshot(const std::vector<std::string>& keys, const std::string& below,
                                    std::size_t maxBytes, bool& over) override;
    void ForEachRow(const std::function<void(const StoredRow&)>& each) override;

  private:
    class Statement;
    class Tx;
    struct Reader;
    class ReaderLease;
    // A write waiting in the queue sleeps on its own semaphore: it is woken once, either when
    // the commit that holds it is done or to lead the next group.
    struct PendingWrite {
        explicit PendingWrite(const std::function<bool(Transaction&)>* b) : body(b) {}
        const std::function<bool(Transaction&)>* body;
        std::binary_semaphore wake{0};
        bool done = false;
        std::exception_ptr error;
    };

    void CommitGroup(const std::vector<PendingWrite*>& group);
    void LeadGroups(PendingWrite& mine);
    void TakeFile(const std::string& file);
    void StartCheckpoints(const std::string& file);
    void Close();
    void Exec(const char* sql);
    sqlite3_stmt* Prepare(const char* sql);
    [[noreturn]] void Fail(const char* what);

    static std::vector<StoredRow> RowsAt(sqlite3_stmt* rowAt, const std::vector<std::string>& keys);
    static std::vector<StoredRow> RowsBelow(Reader& reader, const std::string& key,
                                            std::size_t maxBytes, bool& over);
    std::optional<OwnerHash> OwnerOf(const std::string& nickname);
    void KeyOwnersBySkeleton();

    std::string file_;
    int lockFd_ = -1;  // "FILE-lock", held while the store is open

    // The one writer connection, and the statements of writes.
    std::mutex mutex_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* rowAt_ = nullptr;
    sqlite3_stmt* savepoint_ = nullptr;
    sqlite3_stmt* release_ = nullptr;
    sqlite3_stmt* write_ = nullptr;
    sqlite3_stmt* remove_ = nullptr;
    sqlite3_stmt* removeBelow_ = nullptr;
    sqlite3_stmt* owner_ = nullptr;
    sqlite3_stmt* addOwner_ = nullptr;

    // Writes waiting for the next group commit.
    std::mutex queueMutex_;
    std::deque<PendingWrite*> queue_;
    bool committing_ = false;

    // Idle reader connections; more are opened while all are busy.
    std::mutex readersMutex_;
    std::vector<std::unique_ptr<Reader>> idleReaders_;

    sqlite3* checkpointDb_ = nullptr;
    std::thread checkpointer_;
    std::mutex checkpointMutex_;
    std::condition_variable checkpointWake_;
    bool stopCheckpoints_ = false;
    std::atomic<bool> logLong_{false};  // the log is long enough to want starting over
};

}  // namespace qv::db
