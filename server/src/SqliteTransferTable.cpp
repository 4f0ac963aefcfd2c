/*
 * Each call here prepares one SQL statement, binds its values, steps it and finalizes it before
 * returning, so no statement outlives the call that made it. Transfer codes live in
 * transfer_codes, one row per skeleton key, and Create must have run on the database before that
 * table is used. ReplaceOwner works on the owners table instead, which Create does not make.
 * Nothing here begins or commits a transaction, so grouping several calls into one is left to the
 * caller.
 */
#include "SqliteTransferTable.h"

#include <sqlite3.h>

#include "JsonStore.h"

namespace qv::db {

namespace {

// Copying is deleted because two owners would finalize the same handle. Bind returns the object
// itself so that calls can chain on a temporary, which lives until the whole expression, Step
// included, has run.
class OneStatement {
  public:
    OneStatement(sqlite3* db, const char* sql) : db_(db) {
        // A throw from here skips the destructor, but nothing leaks: SQLite leaves the handle null
        // when preparing fails.
        if (sqlite3_prepare_v2(db, sql, -1, &st_, nullptr) != SQLITE_OK) Fail("prepare");
    }
    ~OneStatement() { sqlite3_finalize(st_); }
    OneStatement(const OneStatement&) = delete;
    OneStatement& operator=(const OneStatement&) = delete;

    OneStatement& Bind(int i, const std::string& text) {
        // SQLITE_TRANSIENT makes SQLite copy the text, so the string may go away before Step.
        // Parameters count from 1, while the columns read by Text and Integer count from 0.
        if (sqlite3_bind_text(st_, i, text.data(), static_cast<int>(text.size()),
                              SQLITE_TRANSIENT) != SQLITE_OK)
            Fail("bind");
        return *this;
    }
    OneStatement& Bind(int i, std::int64_t value) {
        if (sqlite3_bind_int64(st_, i, value) != SQLITE_OK) Fail("bind");
        return *this;
    }
    // True while rows come.
    bool Step() {
        const int rc = sqlite3_step(st_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        // A write without result rows finishes in its first step, so the callers below step once
        // and ignore the false it returns.
        Fail("step");
    }
    std::string Text(int i) const {
        // The text is fetched before its byte count, so the count is that of the converted text. A
        // NULL column reads as an empty string.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st_, i));
        return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(st_, i)))
                    : std::string();
    }
    std::int64_t Integer(int i) const { return sqlite3_column_int64(st_, i); }

  private:
    [[noreturn]] void Fail(const char* what) const {
        throw StoreError(std::string("sqlite ") + what + ": " + sqlite3_errmsg(db_));
    }

    sqlite3* db_;
    sqlite3_stmt* st_ = nullptr;
};

}  // namespace

void SqliteTransferTable::Create(sqlite3* db) {
    OneStatement(db,
                 "CREATE TABLE IF NOT EXISTS transfer_codes (skeleton TEXT PRIMARY KEY, "
                 "nickname TEXT NOT NULL, salt TEXT NOT NULL, digest TEXT NOT NULL, "
                 "expires_at INTEGER NOT NULL, failures INTEGER NOT NULL, "
                 "locked_until INTEGER NOT NULL) WITHOUT ROWID")
        .Step();
}

std::optional<TransferRecord> SqliteTransferTable::At(sqlite3* db, const std::string& key) {
    OneStatement st(db,
                    "SELECT nickname, salt, digest, expires_at, failures, locked_until "
                    "FROM transfer_codes WHERE skeleton = ?1");
    st.Bind(1, key);
    // The skeleton is the primary key, so one step finds the only possible row.
    if (!st.Step()) return std::nullopt;
    TransferRecord r;
    r.nickname = st.Text(0);
    // Column numbers follow the SELECT list above; change both together.
    r.code = {st.Text(1), st.Text(2)};
    r.expiresAt = st.Integer(3);
    r.failures = static_cast<int>(st.Integer(4));
    r.lockedUntil = st.Integer(5);
    return r;
}

void SqliteTransferTable::Write(sqlite3* db, const std::string& key, const TransferRecord& r) {
    // A second write for the same key overwrites all six other columns, failures and lock
    // included, so a caller that wants to keep a lock must copy it into the record first.
    OneStatement(
        db,
        "INSERT INTO transfer_codes (skeleton, nickname, salt, digest, expires_at, failures, "
        "locked_until) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7) ON CONFLICT (skeleton) DO UPDATE "
        "SET nickname = excluded.nickname, salt = excluded.salt, "
        "digest = excluded.digest, expires_at = excluded.expires_at, "
        "failures = excluded.failures, locked_until = excluded.locked_until")
        .Bind(1, key)
        .Bind(2, r.nickname)
        .Bind(3, r.code.salt)
        .Bind(4, r.code.digest)
        .Bind(5, r.expiresAt)
        .Bind(6, static_cast<std::int64_t>(r.failures))
        .Bind(7, r.lockedUntil)
        .Step();
}

void SqliteTransferTable::Remove(sqlite3* db, const std::string& key) {
    OneStatement(db, "DELETE FROM transfer_codes WHERE skeleton = ?1").Bind(1, key).Step();
}

void SqliteTransferTable::RemoveStale(sqlite3* db, std::int64_t now) {
    // Both times must have passed. With now at 1000, a row that expired at 900 but is locked until
    // 1200 stays, so clearing old codes does not lift a lock.
    OneStatement(db, "DELETE FROM transfer_codes WHERE expires_at <= ?1 AND locked_until <= ?1")
        .Bind(1, now)
        .Step();
}

void SqliteTransferTable::ReplaceOwner(sqlite3* db, const std::string& nickname,
                                       const OwnerHash& was, const OwnerHash& sealed) {
    // The old salt and digest are part of the condition, so a row holding a different claim stays
    // as it is. Matching no row is no error, and the caller is not told.
    OneStatement(db,
                 "UPDATE owners SET salt = ?1, digest = ?2 "
                 "WHERE nickname = ?3 AND salt = ?4 AND digest = ?5")
        .Bind(1, sealed.salt)
        .Bind(2, sealed.digest)
        .Bind(3, nickname)
        .Bind(4, was.salt)
        .Bind(5, was.digest)
        .Step();
}

}  // namespace qv::db
