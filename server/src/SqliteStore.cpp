#include "SqliteStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <exception>
#include <utility>
#include <vector>

#include "NicknameSkeleton.h"
#include "SqliteTransferTable.h"

namespace qv::db {

namespace {

// Range bounds of the keys strictly below key: "key/" up to "key0" ("0" follows "/").
std::pair<std::string, std::string> BelowRange(const std::string& key) {
    return {key + "/", key + "0"};
}

std::string Column(sqlite3_stmt* st, int i) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(st, i)))
                : std::string();
}

[[noreturn]] void FailOn(sqlite3* db, const char* what) {
    throw StoreError(std::string("sqlite ") + what + ": " + sqlite3_errmsg(db));
}

void ExecOn(sqlite3* db, const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        std::string why = message ? message : "unknown error";
        sqlite3_free(message);
        throw StoreError("sqlite: " + why);
    }
}

sqlite3_stmt* PrepareOn(sqlite3* db, const char* sql) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK)
        FailOn(db, "prepare");
    return st;
}

constexpr const char* kRowAt = "SELECT path, value FROM nodes WHERE path = ?1";
constexpr const char* kRowsBelow =
    "SELECT path, value FROM nodes WHERE path >= ?1 AND path < ?2 ORDER BY path";
constexpr const char* kAllRows = "SELECT path, value FROM nodes WHERE path <> '' ORDER BY path";

// Writes that arrive while one commit is under way wait for the next, which they share.
constexpr std::size_t kMaxGroup = 256;

// Log frames (pages) past which the checkpointer watches for a pause in the writes, and past
// which writes wait for one checkpoint: about 4 and 128 MiB of log with 4 KiB pages. That wait
// holds every write for two disk syncs (10-20 ms on a busy disk); writes that never pause fill
// the log at up to ~100 MiB/s, so a smaller bound would stall them several times a second.
constexpr int kRestartFrames = 1024;
constexpr int kMaxLogFrames = 32768;

// SQLite counts its memory under one lock that every connection takes on every allocation,
// so the readers and the writer would queue on it; nothing here reads the count. It can only
// be set before the library starts, so it is set before the first file is opened.
void StopCountingMemory() {
    static const bool once = [] {
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        return true;
    }();
    (void)once;
}

}  // namespace

// Binds, steps and resets one prepared statement; the reset happens even when a step throws.
class SqliteStore::Statement {
  public:
    Statement(SqliteStore&, sqlite3_stmt* st) : st_(st) {}
    explicit Statement(sqlite3_stmt* st) : st_(st) {}
    ~Statement() {
        sqlite3_reset(st_);
        sqlite3_clear_bindings(st_);
    }
    Statement& Bind(int i, const std::string& text) {
        if (sqlite3_bind_text(st_, i, text.data(), static_cast<int>(text.size()),
                              SQLITE_TRANSIENT) != SQLITE_OK)
            FailOn(sqlite3_db_handle(st_), "bind");
        return *this;
    }
    // True while rows come.
    bool Step() {
        const int rc = sqlite3_step(st_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        FailOn(sqlite3_db_handle(st_), "step");
    }
    void Run() {
        while (Step()) {
        }
    }
    sqlite3_stmt* get() const { return st_; }

  private:
    sqlite3_stmt* st_;
};

// A connection that only reads: WAL lets it read its snapshot beside the writer's commits.
struct SqliteStore::Reader {
    sqlite3* db = nullptr;
    sqlite3_stmt* rowAt = nullptr;
    sqlite3_stmt* rowsBelow = nullptr;
    sqlite3_stmt* allRows = nullptr;
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;

    explicit Reader(const std::string& file) {
        if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK) {
            std::string why = db ? sqlite3_errmsg(db) : "out of memory";
            sqlite3_close(db);
            throw StoreError("cannot open " + file + " to read: " + why);
        }
        try {
            sqlite3_busy_timeout(db, 5000);
            rowAt = PrepareOn(db, kRowAt);
            rowsBelow = PrepareOn(db, kRowsBelow);
            allRows = PrepareOn(db, kAllRows);
            begin = PrepareOn(db, "BEGIN");
            commit = PrepareOn(db, "COMMIT");
        } catch (...) {
            Close();
            throw;
        }
    }
    ~Reader() { Close(); }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    void Close() {
        for (sqlite3_stmt** st : {&rowAt, &rowsBelow, &allRows, &begin, &commit}) {
            sqlite3_finalize(*st);
            *st = nullptr;
        }
        sqlite3_close(db);
        db = nullptr;
    }
};

// A reader borrowed for one snapshot.
class SqliteStore::ReaderLease {
  public:
    explicit ReaderLease(SqliteStore& store) : store_(store) {
        std::unique_lock lock(store_.readersMutex_);
        if (!store_.idleReaders_.empty()) {
            reader_ = std::move(store_.idleReaders_.back());
            store_.idleReaders_.pop_back();
            return;
        }
        lock.unlock();
        reader_ = std::make_unique<Reader>(store_.file_);
    }
    ~ReaderLease() {
        std::lock_guard lock(store_.readersMutex_);
        if (store_.idleReaders_.size() < kMaxIdleReaders)
            store_.idleReaders_.push_back(std::move(reader_));
    }
    ReaderLease(const ReaderLease&) = delete;
    ReaderLease& operator=(const ReaderLease&) = delete;
    Reader& operator*() const { return *reader_; }
    Reader* operator->() const { return reader_.get(); }

  private:
    static constexpr std::size_t kMaxIdleReaders = 64;
    SqliteStore& store_;
    std::unique_ptr<Reader> reader_;
};

class SqliteStore::Tx : public JsonStore::Transaction {
  public:
    explicit Tx(SqliteStore& store) : store_(store) {}
    std::vector<StoredRow> Rows(const std::vector<std::string>& keys) override {
        return RowsAt(store_.rowAt_, keys);
    }
    void RemoveSubtree(const std::string& key) override {
        Statement(store_, store_.remove_).Bind(1, key).Run();
        if (key.empty()) {
            store_.Exec("DELETE FROM nodes");
            return;
        }
        const auto [lo, hi] = BelowRange(key);
        Statement(store_, store_.removeBelow_).Bind(1, lo).Bind(2, hi).Run();
    }
    void Remove(const std::string& key) override {
        Statement(store_, store_.remove_).Bind(1, key).Run();
    }
    void Write(const std::string& key, const std::string& value) override {
        Statement(store_, store_.write_).Bind(1, key).Bind(2, value).Run();
    }
    std::optional<OwnerHash> Owner(const std::string& nickname) override {
        return store_.OwnerOf(nickname);
    }
    void AddOwner(const std::string& nickname, const OwnerHash& hash) override {
        Statement(store_, store_.addOwner_)
            .Bind(1, nickname)
            .Bind(2, hash.salt)
            .Bind(3, hash.digest)
            .Run();
    }
    void ReplaceOwner(const std::string& nickname, const OwnerHash& was,
                      const OwnerHash& sealed) override {
        SqliteTransferTable::ReplaceOwner(store_.db_, nickname, was, sealed);
    }
    std::optional<TransferRecord> Transfer(const std::string& key) override {
        return SqliteTransferTable::At(store_.db_, key);
    }
    void WriteTransfer(const std::string& key, const TransferRecord& record) override {
        SqliteTransferTable::Write(store_.db_, key, record);
    }
    void RemoveTransfer(const std::string& key) override {
        SqliteTransferTable::Remove(store_.db_, key);
    }
    void RemoveStaleTransfers(std::int64_t now) override {
        SqliteTransferTable::RemoveStale(store_.db_, now);
    }

  private:
    SqliteStore& store_;
};

// Two servers on one file would each keep their own write limits and checkpoints and slow
// each other down; the lock file says who holds it. The lock goes with the process, so a
// killed server never leaves it behind.
void SqliteStore::TakeFile(const std::string& file) {
    const std::string lockFile = file + "-lock";
    lockFd_ = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lockFd_ < 0) throw StoreError("cannot open " + lockFile);
    if (flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
        char holder[256] = {};
        const ssize_t n = pread(lockFd_, holder, sizeof holder - 1, 0);
        std::string who = n > 0 ? std::string(holder, static_cast<std::size_t>(n)) : "";
        while (!who.empty() && (who.back() == '\n' || who.back() == '\0')) who.pop_back();
        ::close(lockFd_);
        lockFd_ = -1;
        throw StoreError(file + " is already served by another quorvane-db" +
                         (who.empty() ? std::string() : " (" + who + ")"));
    }
    Announce("");
}

void SqliteStore::Announce(const std::string& where) {
    if (lockFd_ < 0) return;
    std::string text = "pid " + std::to_string(getpid());
    if (!where.empty()) text += ", listening on " + where;
    text += "\n";
    if (ftruncate(lockFd_, 0) != 0 || pwrite(lockFd_, text.data(), text.size(), 0) < 0) {
        // Only the message of a second server would miss it.
    }
}

SqliteStore::SqliteStore(const std::string& file, Mode mode) : file_(file) {
    StopCountingMemory();
    if (mode == Mode::Serve) TakeFile(file);
    if (sqlite3_open_v2(file.c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        ::close(lockFd_);
        throw StoreError("cannot open " + file + ": " + why);
    }
    try {
        sqlite3_busy_timeout(db_, 5000);
        Exec("PRAGMA journal_mode=WAL");
        Exec("PRAGMA synchronous=NORMAL");
        // The log is copied back into the database by a thread of its own, so that no
        // request waits for it.
        Exec("PRAGMA wal_autocheckpoint=0");
        Exec(
            "CREATE TABLE IF NOT EXISTS nodes (path TEXT PRIMARY KEY, value TEXT NOT NULL) "
            "WITHOUT ROWID");
        Exec(
            "CREATE TABLE IF NOT EXISTS owners (nickname TEXT PRIMARY KEY, salt TEXT NOT NULL, "
            "digest TEXT NOT NULL) WITHOUT ROWID");
        SqliteTransferTable::Create(db_);
        rowAt_ = Prepare(kRowAt);
        savepoint_ = Prepare("SAVEPOINT w");
        release_ = Prepare("RELEASE w");
        write_ = Prepare(
            "INSERT INTO nodes (path, value) VALUES (?1, ?2) "
            "ON CONFLICT (path) DO UPDATE SET value = excluded.value");
        remove_ = Prepare("DELETE FROM nodes WHERE path = ?1");
        removeBelow_ = Prepare("DELETE FROM nodes WHERE path >= ?1 AND path < ?2");
        owner_ = Prepare("SELECT salt, digest FROM owners WHERE nickname = ?1");
        addOwner_ = Prepare(
            "INSERT INTO owners (nickname, salt, digest) VALUES (?1, ?2, ?3) "
            "ON CONFLICT (nickname) DO NOTHING");
        if (mode == Mode::Serve) {
            KeyOwnersBySkeleton();
            StartCheckpoints(file);
        }
    } catch (...) {
        Close();
        throw;
    }
}

SqliteStore::~SqliteStore() {
    Close();
}

void SqliteStore::StartCheckpoints(const std::string& file) {
    if (sqlite3_open_v2(file.c_str(), &checkpointDb_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        sqlite3_close(checkpointDb_);
        checkpointDb_ = nullptr;
        Fail("open for checkpoints");
    }
    sqlite3_busy_timeout(checkpointDb_, 1000);
    checkpointer_ = std::thread([this] {
        std::unique_lock lock(checkpointMutex_);
        // The statement form opens the file, which the C call below does not do by itself.
        sqlite3_exec(checkpointDb_, "PRAGMA wal_checkpoint(PASSIVE)", nullptr, nullptr, nullptr);
        while (!stopCheckpoints_) {
            checkpointWake_.wait_for(lock, std::chrono::milliseconds(logLong_ ? 10 : 100));
            if (stopCheckpoints_) break;
            lock.unlock();
            // PASSIVE copies what it can without ever blocking a write. The log starts over at
            // its beginning when a write finds it copied to its end, which happens as soon as
            // one pass runs while no write commits: the writer signals when its queue empties.
            int logFrames = 0, copied = 0;
            sqlite3_wal_checkpoint_v2(checkpointDb_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames,
                                      &copied);
            // Writes that never pause would grow the log without end: past the bound they wait
            // for one pass.
            if (logFrames >= kMaxLogFrames) {
                std::lock_guard writes(mutex_);
                sqlite3_wal_checkpoint_v2(checkpointDb_, nullptr, SQLITE_CHECKPOINT_PASSIVE,
                                          &logFrames, &copied);
            }
            logLong_.store(logFrames >= kRestartFrames, std::memory_order_relaxed);
            lock.lock();
        }
    });
}

void SqliteStore::Close() {
    if (checkpointer_.joinable()) {
        {
            std::lock_guard lock(checkpointMutex_);
            stopCheckpoints_ = true;
        }
        checkpointWake_.notify_all();
        checkpointer_.join();
    }
    sqlite3_close(checkpointDb_);
    checkpointDb_ = nullptr;
    for (sqlite3_stmt** st :
         {&rowAt_, &savepoint_, &release_, &write_, &remove_, &removeBelow_, &owner_, &addOwner_}) {
        sqlite3_finalize(*st);
        *st = nullptr;
    }
    sqlite3_close(db_);
    db_ = nullptr;
    idleReaders_.clear();
    if (lockFd_ >= 0) ::close(lockFd_);
    lockFd_ = -1;
}

// Files made before claims were keyed by skeleton: each old claim also claims its skeleton
// (the first in key order wins one shared by several), so that look-alikes of old nicknames
// are refused too. The old rows stay, and their own nickname keeps finding them. Once per file.
void SqliteStore::KeyOwnersBySkeleton() {
    sqlite3_stmt* version = Prepare("PRAGMA user_version");
    int current = 0;
    if (sqlite3_step(version) == SQLITE_ROW) current = sqlite3_column_int(version, 0);
    sqlite3_finalize(version);
    if (current >= 1) return;
    Exec("BEGIN IMMEDIATE");
    try {
        std::vector<std::pair<std::string, OwnerHash>> claims;
        sqlite3_stmt* all = Prepare("SELECT nickname, salt, digest FROM owners ORDER BY nickname");
        while (sqlite3_step(all) == SQLITE_ROW)
            claims.push_back({Column(all, 0), OwnerHash{Column(all, 1), Column(all, 2)}});
        sqlite3_finalize(all);
        for (const auto& [nickname, hash] : claims)
            Statement(*this, addOwner_)
                .Bind(1, NicknameSkeleton::Of(nickname))
                .Bind(2, hash.salt)
                .Bind(3, hash.digest)
                .Run();
        Exec("PRAGMA user_version = 1");
        Exec("COMMIT");
    } catch (...) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

void SqliteStore::Fail(const char* what) {
    FailOn(db_, what);
}

void SqliteStore::Exec(const char* sql) {
    ExecOn(db_, sql);
}

sqlite3_stmt* SqliteStore::Prepare(const char* sql) {
    return PrepareOn(db_, sql);
}

std::vector<JsonStore::StoredRow> SqliteStore::RowsAt(sqlite3_stmt* rowAt,
                                                      const std::vector<std::string>& keys) {
    std::vector<StoredRow> rows;
    for (const auto& key : keys) {
        Statement st(rowAt);
        st.Bind(1, key);
        if (st.Step()) rows.push_back({Column(st.get(), 0), Column(st.get(), 1)});
    }
    return rows;
}

std::vector<JsonStore::StoredRow> SqliteStore::RowsBelow(Reader& reader, const std::string& key,
                                                         std::size_t maxBytes, bool& over) {
    std::vector<StoredRow> rows;
    Statement st(key.empty() ? reader.allRows : reader.rowsBelow);
    if (!key.empty()) {
        const auto [lo, hi] = BelowRange(key);
        st.Bind(1, lo).Bind(2, hi);
    }
    std::size_t bytes = 0;
    while (st.Step()) {
        bytes += static_cast<std::size_t>(sqlite3_column_bytes(st.get(), 0)) +
                 static_cast<std::size_t>(sqlite3_column_bytes(st.get(), 1));
        if (bytes > maxBytes) {
            over = true;
            rows.clear();
            break;
        }
        rows.push_back({Column(st.get(), 0), Column(st.get(), 1)});
    }
    return rows;
}

std::optional<OwnerHash> SqliteStore::OwnerOf(const std::string& nickname) {
    Statement st(*this, owner_);
    st.Bind(1, nickname);
    if (!st.Step()) return std::nullopt;
    return OwnerHash{Column(st.get(), 0), Column(st.get(), 1)};
}

// Group commit: a write joins the queue; whoever finds no commit under way leads: it takes
// the queue, runs each write in a savepoint of one transaction and commits once. Every write is
// answered only after the commit that holds it, so none is acknowledged before it is durable,
// and a write that fails (or is refused) rolls back alone. Each waiting write is woken alone
// (the next leader first, then the writes just committed), never all of them at once.
void SqliteStore::InWriteTransaction(const WriteScope&,
                                     const std::function<bool(Transaction&)>& body) {
    PendingWrite mine(&body);
    bool lead = false;
    {
        std::lock_guard queue(queueMutex_);
        queue_.push_back(&mine);
        if (!committing_) committing_ = lead = true;
    }
    if (!lead) mine.wake.acquire();
    if (!mine.done) LeadGroups(mine);
    if (mine.error) std::rethrow_exception(mine.error);
}

void SqliteStore::LeadGroups(PendingWrite& mine) {
    while (!mine.done) {
        std::vector<PendingWrite*> group;
        {
            std::lock_guard queue(queueMutex_);
            const std::size_t n = std::min(queue_.size(), kMaxGroup);
            group.assign(queue_.begin(), queue_.begin() + static_cast<long>(n));
            queue_.erase(queue_.begin(), queue_.begin() + static_cast<long>(n));
        }
        CommitGroup(group);
        const bool mineDone = std::find(group.begin(), group.end(), &mine) != group.end();
        PendingWrite* next = nullptr;
        {
            std::lock_guard queue(queueMutex_);
            if (mineDone) {
                // Whatever arrived meanwhile gets a leader of its own; with none, the next
                // write to come leads.
                if (!queue_.empty()) {
                    next = queue_.front();
                } else {
                    committing_ = false;
                    // A pause in the writes is the checkpointer's chance to copy the log to its
                    // end.
                    if (logLong_.load(std::memory_order_relaxed)) checkpointWake_.notify_one();
                }
            }
        }
        if (next) next->wake.release();
        // A write may return and go away the moment it is woken: nothing of it is read after.
        for (PendingWrite* write : group) {
            if (write == &mine) continue;
            write->done = true;
            write->wake.release();
        }
        mine.done = mineDone;
    }
}

void SqliteStore::CommitGroup(const std::vector<PendingWrite*>& group) {
    std::lock_guard lock(mutex_);
    try {
        // IMMEDIATE takes the write lock at once, so that a reader of the file (an export)
        // never makes the commit fail half-way.
        Exec("BEGIN IMMEDIATE");
    } catch (...) {
        for (PendingWrite* write : group) write->error = std::current_exception();
        return;
    }
    bool any = false;
    for (PendingWrite* write : group) {
        try {
            Statement(savepoint_).Run();
            Tx tx(*this);
            if ((*write->body)(tx)) {
                Statement(release_).Run();
                any = true;
            } else {
                Exec("ROLLBACK TO w");
                Statement(release_).Run();
            }
        } catch (...) {
            write->error = std::current_exception();
            sqlite3_exec(db_, "ROLLBACK TO w", nullptr, nullptr, nullptr);
            sqlite3_exec(db_, "RELEASE w", nullptr, nullptr, nullptr);
        }
    }
    try {
        Exec(any ? "COMMIT" : "ROLLBACK");
    } catch (...) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        for (PendingWrite* write : group)
            if (!write->error) write->error = std::current_exception();
    }
}

std::vector<JsonStore::StoredRow> SqliteStore::Snapshot(const std::vector<std::string>& keys,
                                                        const std::string& below,
                                                        std::size_t maxBytes, bool& over) {
    ReaderLease reader(*this);
    Statement(reader->begin).Run();
    try {
        std::vector<StoredRow> rows = RowsAt(reader->rowAt, keys);
        std::vector<StoredRow> more = RowsBelow(*reader, below, maxBytes, over);
        rows.insert(rows.end(), std::make_move_iterator(more.begin()),
                    std::make_move_iterator(more.end()));
        Statement(reader->commit).Run();
        return rows;
    } catch (...) {
        sqlite3_exec(reader->db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

void SqliteStore::ForEachRow(const std::function<void(const StoredRow&)>& each) {
    ReaderLease reader(*this);
    ExecOn(reader->db, "BEGIN");
    try {
        sqlite3_stmt* all = PrepareOn(reader->db, "SELECT path, value FROM nodes ORDER BY path");
        int rc;
        while ((rc = sqlite3_step(all)) == SQLITE_ROW) each({Column(all, 0), Column(all, 1)});
        sqlite3_finalize(all);
        if (rc != SQLITE_DONE) FailOn(reader->db, "export");
        ExecOn(reader->db, "COMMIT");
    } catch (...) {
        sqlite3_exec(reader->db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

std::optional<OwnerHash> SqliteStore::OwnerRow(const std::string& nickname) {
    std::lock_guard lock(mutex_);
    return OwnerOf(nickname);
}

}  // namespace qv::db
