#include "PostgresStore.h"

#include <libpq-fe.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "NicknameSkeleton.h"
#include "PathRules.h"

namespace qv::db {

namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS qv_nodes (path text COLLATE \"C\" PRIMARY KEY, "
    "value text NOT NULL);"
    "CREATE TABLE IF NOT EXISTS qv_owners (nickname text PRIMARY KEY, salt text NOT NULL, "
    "digest text NOT NULL);"
    "CREATE TABLE IF NOT EXISTS qv_meta (name text PRIMARY KEY, value text NOT NULL);"
    "CREATE TABLE IF NOT EXISTS qv_transfer_codes (skeleton text PRIMARY KEY, "
    "nickname text NOT NULL, salt text NOT NULL, digest text NOT NULL, "
    "expires_at bigint NOT NULL, failures integer NOT NULL, locked_until bigint NOT NULL)";

constexpr const char* kSkeletonMark = "owners keyed by skeleton";

// Lock number of the schema set-up, so that servers starting together create it once.
constexpr const char* kSchemaLock = "7461026394117001";

// FNV-1a: a stable 64-bit advisory lock number per key. A collision only makes two writes
// wait for each other.
std::int64_t LockNumber(const std::string& key) {
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : key) {
        h ^= c;
        h *= 1099511628211ull;
    }
    std::int64_t out;
    std::memcpy(&out, &h, sizeof out);
    return out;
}

bool Retryable(const char* state) {
    // serialization_failure, deadlock_detected
    return state && (std::strcmp(state, "40001") == 0 || std::strcmp(state, "40P01") == 0);
}

class RetryWrite : public StoreError {
  public:
    using StoreError::StoreError;
};

}  // namespace

class PostgresStore::Connection {
  public:
    explicit Connection(const std::string& conninfo) : conn_(PQconnectdb(conninfo.c_str())) {
        if (PQstatus(conn_) != CONNECTION_OK) {
            std::string why = PQerrorMessage(conn_);
            PQfinish(conn_);
            throw StoreError("cannot connect to PostgreSQL: " + why);
        }
        // Notices ("already exists, skipping") are no news.
        PQsetNoticeProcessor(
            conn_, [](void*, const char*) {}, nullptr);
    }
    ~Connection() { PQfinish(conn_); }

    bool Healthy() const { return !broken_ && PQstatus(conn_) == CONNECTION_OK; }

    using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

    // Every value travels as a bound parameter; the statement text never holds data. Each
    // statement is prepared once per connection and then only executed.
    Result Exec(const std::string& sql, const std::vector<std::string>& params = {}) {
        const std::vector<const char*> values = Values(params);
        const std::string& name = Prepared(sql);
        Result r(PQexecPrepared(conn_, name.c_str(), static_cast<int>(values.size()), values.data(),
                                nullptr, nullptr, 0),
                 &PQclear);
        const ExecStatusType status = PQresultStatus(r.get());
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
            Throw(PQresultErrorField(r.get(), PG_DIAG_SQLSTATE), PQerrorMessage(conn_));
        return r;
    }

    struct Step {
        std::string sql;
        std::vector<std::string> params;
    };

    // Sends the statements together and waits once for all their answers (one round trip
    // instead of one each); the answer of each. After the first that fails the rest are
    // skipped, and that failure is thrown.
    std::vector<Result> Pipeline(const std::vector<Step>& steps) {
        std::vector<Result> answers;
        if (steps.size() == 1) {
            answers.push_back(Exec(steps[0].sql, steps[0].params));
            return answers;
        }
        std::vector<const std::string*> names;
        names.reserve(steps.size());
        for (const Step& step : steps) names.push_back(&Prepared(step.sql));
        if (PQenterPipelineMode(conn_) != 1)
            throw StoreError(std::string("PostgreSQL: ") + PQerrorMessage(conn_));
        for (std::size_t i = 0; i < steps.size(); ++i) {
            const std::vector<const char*> values = Values(steps[i].params);
            if (PQsendQueryPrepared(conn_, names[i]->c_str(), static_cast<int>(values.size()),
                                    values.data(), nullptr, nullptr, 0) != 1)
                Broken();
        }
        if (PQpipelineSync(conn_) != 1) Broken();
        for (std::size_t i = 0; i < steps.size(); ++i) answers.emplace_back(nullptr, &PQclear);
        std::string failedState, failedWhy;
        bool failed = false;
        // Each statement's answers end with a null; the sync's answer ends the pipeline.
        std::size_t index = 0;
        while (true) {
            PGresult* raw = PQgetResult(conn_);
            if (!raw) {
                if (PQstatus(conn_) != CONNECTION_OK || ++index > steps.size()) Broken();
                continue;
            }
            Result r(raw, &PQclear);
            const ExecStatusType status = PQresultStatus(raw);
            if (status == PGRES_PIPELINE_SYNC) break;
            if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && !failed) {
                failed = true;
                const char* state = PQresultErrorField(raw, PG_DIAG_SQLSTATE);
                failedState = state ? state : "";
                failedWhy = status == PGRES_PIPELINE_ABORTED ? "statement skipped"
                                                             : PQresultErrorMessage(raw);
            }
            if (index < steps.size()) answers[index] = std::move(r);
        }
        if (PQexitPipelineMode(conn_) != 1) Broken();
        if (failed) Throw(failedState.c_str(), failedWhy);
        return answers;
    }

    void ExecScript(const char* sql) {
        Result r(PQexec(conn_, sql), &PQclear);
        if (PQresultStatus(r.get()) != PGRES_COMMAND_OK &&
            PQresultStatus(r.get()) != PGRES_TUPLES_OK)
            throw StoreError(std::string("PostgreSQL: ") + PQerrorMessage(conn_));
    }

    static std::vector<StoredRow> Rows(const Result& r) {
        std::vector<StoredRow> rows;
        const int n = PQntuples(r.get());
        rows.reserve(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i)
            rows.push_back({std::string(PQgetvalue(r.get(), i, 0),
                                        static_cast<std::size_t>(PQgetlength(r.get(), i, 0))),
                            std::string(PQgetvalue(r.get(), i, 1),
                                        static_cast<std::size_t>(PQgetlength(r.get(), i, 1)))});
        return rows;
    }

  private:
    static std::vector<const char*> Values(const std::vector<std::string>& params) {
        std::vector<const char*> values;
        values.reserve(params.size());
        for (const auto& p : params) values.push_back(p.c_str());
        return values;
    }

    const std::string& Prepared(const std::string& sql) {
        auto found = prepared_.find(sql);
        if (found == prepared_.end()) {
            const std::string name = "qv" + std::to_string(prepared_.size());
            Result made(PQprepare(conn_, name.c_str(), sql.c_str(), 0, nullptr), &PQclear);
            if (PQresultStatus(made.get()) != PGRES_COMMAND_OK)
                throw StoreError(std::string("PostgreSQL: ") + PQerrorMessage(conn_));
            found = prepared_.emplace(sql, name).first;
        }
        return found->second;
    }

    [[noreturn]] static void Throw(const char* state, const std::string& why) {
        if (Retryable(state)) throw RetryWrite(why);
        throw StoreError("PostgreSQL: " + why);
    }

    // A pipeline left half-read cannot carry another statement: the connection is dropped.
    [[noreturn]] void Broken() {
        broken_ = true;
        throw StoreError(std::string("PostgreSQL: ") + PQerrorMessage(conn_));
    }

    PGconn* conn_;
    bool broken_ = false;
    std::unordered_map<std::string, std::string> prepared_;  // statement text to name
};

class PostgresStore::Lease {
  public:
    explicit Lease(PostgresStore& store) : store_(store), conn_(store.Acquire()) {}
    ~Lease() { store_.Release(conn_); }
    Connection* operator->() const { return conn_; }
    Connection& operator*() const { return *conn_; }

  private:
    PostgresStore& store_;
    Connection* conn_;
};

// Statements whose answer the write does not look at wait and travel with the next one it
// does (or with the COMMIT): a PUT takes a few round trips instead of one per statement. They
// run in the same order either way, in the same transaction.
class PostgresStore::Tx : public JsonStore::Transaction {
  public:
    explicit Tx(Connection& c) : c_(c) {}

    // Statements that open the transaction, sent with the first that answers, and the rows a
    // write is known to ask for first (taken under the same locks, so they read the same).
    void Begin(std::vector<Connection::Step> steps, const std::vector<std::string>& rowKeys) {
        pending_ = std::move(steps);
        if (rowKeys.empty()) return;
        prefetchKeys_ = rowKeys;
        pending_.push_back(RowsStep(rowKeys));
        prefetchAt_ = pending_.size() - 1;
    }
    // Ends the transaction with everything still waiting (dropped when rolling back).
    void Finish(bool commit) {
        if (!commit) {
            pending_.clear();
            prefetchAt_.reset();
        }
        Send({commit ? "COMMIT" : "ROLLBACK", {}});
    }

    std::vector<StoredRow> Rows(const std::vector<std::string>& keys) override {
        if (keys.empty()) return {};
        if (prefetched_ && keys == prefetchKeys_) {
            prefetched_ = false;
            return std::move(prefetchedRows_);
        }
        if (prefetchAt_ && *prefetchAt_ + 1 == pending_.size() && keys == prefetchKeys_) {
            // Still waiting to be sent: it goes as the answered statement itself.
            pending_.pop_back();
            prefetchAt_.reset();
        }
        return Connection::Rows(Send(RowsStep(keys)));
    }
    void RemoveSubtree(const std::string& key) override {
        if (key.empty()) {
            pending_.push_back({"DELETE FROM qv_nodes", {}});
            return;
        }
        pending_.push_back({"DELETE FROM qv_nodes WHERE path = $1 OR (path >= $2 AND path < $3)",
                            {key, key + "/", key + "0"}});
    }
    void Remove(const std::string& key) override {
        pending_.push_back({"DELETE FROM qv_nodes WHERE path = $1", {key}});
    }
    void Write(const std::string& key, const std::string& value) override {
        pending_.push_back(
            {"INSERT INTO qv_nodes (path, value) VALUES ($1, $2) "
             "ON CONFLICT (path) DO UPDATE SET value = excluded.value",
             {key, value}});
    }
    // A claim is looked up by the nickname, then, when there is none, by its skeleton: both
    // are read in the one round trip, and the skeleton's answer waits for that next question.
    std::optional<OwnerHash> Owner(const std::string& nickname) override {
        if (skeletonClaim_ && skeletonClaim_->first == nickname) {
            std::optional<OwnerHash> found = std::move(skeletonClaim_->second);
            skeletonClaim_.reset();
            return found;
        }
        skeletonClaim_.reset();
        const std::string skeleton = NicknameSkeleton::Of(nickname);
        if (skeleton == nickname) {
            auto r = Send({"SELECT salt, digest FROM qv_owners WHERE nickname = $1", {nickname}});
            if (PQntuples(r.get()) == 0) return std::nullopt;
            return OwnerHash{PQgetvalue(r.get(), 0, 0), PQgetvalue(r.get(), 0, 1)};
        }
        auto r = Send({"SELECT nickname, salt, digest FROM qv_owners WHERE nickname IN ($1, $2)",
                       {nickname, skeleton}});
        std::optional<OwnerHash> own, other;
        for (int i = 0; i < PQntuples(r.get()); ++i) {
            OwnerHash hash{PQgetvalue(r.get(), i, 1), PQgetvalue(r.get(), i, 2)};
            if (nickname == PQgetvalue(r.get(), i, 0))
                own = std::move(hash);
            else
                other = std::move(hash);
        }
        skeletonClaim_.emplace(skeleton, std::move(other));
        return own;
    }
    void AddOwner(const std::string& nickname, const OwnerHash& hash) override {
        skeletonClaim_.reset();  // what follows must read the claims as they are now
        pending_.push_back(
            {"INSERT INTO qv_owners (nickname, salt, digest) VALUES ($1, $2, $3) "
             "ON CONFLICT (nickname) DO NOTHING",
             {nickname, hash.salt, hash.digest}});
    }
    void ReplaceOwner(const std::string& nickname, const OwnerHash& was,
                      const OwnerHash& sealed) override {
        skeletonClaim_.reset();
        pending_.push_back(
            {"UPDATE qv_owners SET salt = $1, digest = $2 "
             "WHERE nickname = $3 AND salt = $4 AND digest = $5",
             {sealed.salt, sealed.digest, nickname, was.salt, was.digest}});
    }
    std::optional<TransferRecord> Transfer(const std::string& key) override {
        auto r =
            Send({"SELECT nickname, salt, digest, expires_at, failures, locked_until "
                  "FROM qv_transfer_codes WHERE skeleton = $1 FOR UPDATE",
                  {key}});
        if (PQntuples(r.get()) == 0) return std::nullopt;
        TransferRecord t;
        t.nickname = PQgetvalue(r.get(), 0, 0);
        t.code = {PQgetvalue(r.get(), 0, 1), PQgetvalue(r.get(), 0, 2)};
        t.expiresAt = std::strtoll(PQgetvalue(r.get(), 0, 3), nullptr, 10);
        t.failures = static_cast<int>(std::strtol(PQgetvalue(r.get(), 0, 4), nullptr, 10));
        t.lockedUntil = std::strtoll(PQgetvalue(r.get(), 0, 5), nullptr, 10);
        return t;
    }
    void WriteTransfer(const std::string& key, const TransferRecord& t) override {
        pending_.push_back(
            {"INSERT INTO qv_transfer_codes (skeleton, nickname, salt, digest, expires_at, "
             "failures, locked_until) VALUES ($1, $2, $3, $4, $5::bigint, $6::integer, "
             "$7::bigint) ON CONFLICT (skeleton) DO UPDATE SET nickname = excluded.nickname, "
             "salt = excluded.salt, digest = excluded.digest, expires_at = excluded.expires_at, "
             "failures = excluded.failures, locked_until = excluded.locked_until",
             {key, t.nickname, t.code.salt, t.code.digest, std::to_string(t.expiresAt),
              std::to_string(t.failures), std::to_string(t.lockedUntil)}});
    }
    void RemoveTransfer(const std::string& key) override {
        pending_.push_back({"DELETE FROM qv_transfer_codes WHERE skeleton = $1", {key}});
    }
    void RemoveStaleTransfers(std::int64_t now) override {
        pending_.push_back(
            {"DELETE FROM qv_transfer_codes WHERE expires_at <= $1::bigint "
             "AND locked_until <= $1::bigint",
             {std::to_string(now)}});
    }

  private:
    static Connection::Step RowsStep(const std::vector<std::string>& keys) {
        std::string sql = "SELECT path, value FROM qv_nodes WHERE path IN (";
        for (std::size_t i = 0; i < keys.size(); ++i)
            sql += (i ? ",$" : "$") + std::to_string(i + 1);
        sql += ") FOR UPDATE";
        return {sql, keys};
    }

    Connection::Result Send(Connection::Step last) {
        std::vector<Connection::Step> steps = std::move(pending_);
        pending_.clear();
        steps.push_back(std::move(last));
        std::vector<Connection::Result> answers = c_.Pipeline(steps);
        if (prefetchAt_ && *prefetchAt_ < answers.size()) {
            prefetchedRows_ = Connection::Rows(answers[*prefetchAt_]);
            prefetched_ = true;
            prefetchAt_.reset();
        }
        return std::move(answers.back());
    }

    Connection& c_;
    std::vector<Connection::Step> pending_;
    std::vector<std::string> prefetchKeys_;
    std::optional<std::size_t> prefetchAt_;  // where the rows wait in pending_
    bool prefetched_ = false;
    std::vector<StoredRow> prefetchedRows_;
    // The claim of the skeleton read beside the nickname's: (skeleton, its claim).
    std::optional<std::pair<std::string, std::optional<OwnerHash>>> skeletonClaim_;
};

bool PostgresStore::IsUrl(const std::string& text) {
    return text.rfind("postgres://", 0) == 0 || text.rfind("postgresql://", 0) == 0;
}

PostgresStore::PostgresStore(std::string conninfo, std::size_t connections)
    : conninfo_(std::move(conninfo)), maxConnections_(connections ? connections : 1) {
    Lease c(*this);
    c->Exec("SELECT pg_advisory_lock($1::bigint)", {kSchemaLock});
    try {
        c->ExecScript(kSchema);
        KeyOwnersBySkeleton(*c);
    } catch (...) {
        c->Exec("SELECT pg_advisory_unlock($1::bigint)", {kSchemaLock});
        throw;
    }
    c->Exec("SELECT pg_advisory_unlock($1::bigint)", {kSchemaLock});
}

// Databases made before claims were keyed by skeleton: each old claim also claims its
// skeleton (the first in key order wins one shared by several), so that look-alikes of old
// nicknames are refused too. The old rows stay, and their own nickname keeps finding them.
// Once per database, under the schema lock.
void PostgresStore::KeyOwnersBySkeleton(Connection& c) {
    if (PQntuples(c.Exec("SELECT 1 FROM qv_meta WHERE name = $1", {kSkeletonMark}).get()) > 0)
        return;
    c.ExecScript("BEGIN");
    try {
        auto all = c.Exec("SELECT nickname, salt, digest FROM qv_owners ORDER BY nickname");
        for (int i = 0; i < PQntuples(all.get()); ++i)
            c.Exec(
                "INSERT INTO qv_owners (nickname, salt, digest) VALUES ($1, $2, $3) "
                "ON CONFLICT (nickname) DO NOTHING",
                {NicknameSkeleton::Of(PQgetvalue(all.get(), i, 0)), PQgetvalue(all.get(), i, 1),
                 PQgetvalue(all.get(), i, 2)});
        c.Exec("INSERT INTO qv_meta (name, value) VALUES ($1, 'yes')", {kSkeletonMark});
        c.ExecScript("COMMIT");
    } catch (...) {
        c.ExecScript("ROLLBACK");
        throw;
    }
}

PostgresStore::~PostgresStore() {
    for (Connection* c : idle_) delete c;
}

PostgresStore::Connection* PostgresStore::Acquire() {
    std::unique_lock lock(mutex_);
    available_.wait(lock, [&] { return !idle_.empty() || open_ < maxConnections_; });
    if (!idle_.empty()) {
        Connection* c = idle_.back();
        idle_.pop_back();
        if (c->Healthy()) return c;
        delete c;
        --open_;
    }
    ++open_;
    lock.unlock();
    try {
        return new Connection(conninfo_);
    } catch (...) {
        lock.lock();
        --open_;
        available_.notify_one();
        throw;
    }
}

void PostgresStore::Release(Connection* connection) {
    {
        std::lock_guard lock(mutex_);
        if (connection->Healthy()) {
            idle_.push_back(connection);
        } else {
            delete connection;
            --open_;
        }
    }
    available_.notify_one();
}

void PostgresStore::InWriteTransaction(const Path& path,
                                       const std::function<bool(Transaction&)>& body) {
    // Shared locks on the ancestors, root first, then the path's own exclusive lock.
    std::vector<std::string> locks;
    std::string sql = "SELECT ";
    for (std::size_t n = 0; n <= path.size(); ++n) {
        locks.push_back(std::to_string(LockNumber(PathRules::Key(path, n))));
        if (n) sql += ", ";
        sql += n < path.size() ? "pg_advisory_xact_lock_shared($" : "pg_advisory_xact_lock($";
        sql += std::to_string(n + 1) + "::bigint)";
    }
    Lease c(*this);
    for (int attempt = 0;; ++attempt) {
        try {
            Tx tx(*c);
            tx.Begin({{"BEGIN", {}}, {sql, locks}}, AncestorKeys(path));
            tx.Finish(body(tx));
            return;
        } catch (const RetryWrite&) {
            if (c->Healthy()) c->ExecScript("ROLLBACK");
            if (attempt >= 20) throw StoreError("PostgreSQL: a write kept conflicting");
        } catch (...) {
            try {
                if (c->Healthy()) c->ExecScript("ROLLBACK");
            } catch (...) {
            }
            throw;
        }
    }
}

std::vector<JsonStore::StoredRow> PostgresStore::Snapshot(const std::vector<std::string>& keys,
                                                          const std::string& below,
                                                          std::size_t maxBytes, bool& over) {
    // One statement, so one snapshot: the rows at keys, and the rows below in key order up to
    // the first that passes the budget (a running sum), so that no more is ever sent.
    std::vector<std::string> params = keys;
    std::string sql = "SELECT path, value, 0 FROM qv_nodes WHERE path IN (";
    for (std::size_t i = 0; i < keys.size(); ++i) sql += (i ? ",$" : "$") + std::to_string(i + 1);
    sql +=
        ") UNION ALL SELECT path, value, total FROM (SELECT path, value, "
        "sum(octet_length(path) + octet_length(value)) OVER (ORDER BY path) AS total "
        "FROM qv_nodes WHERE ";
    if (below.empty()) {
        sql += "path <> ''";
    } else {
        params.push_back(below + "/");
        params.push_back(below + "0");
        sql += "path >= $" + std::to_string(keys.size() + 1) + " AND path < $" +
               std::to_string(keys.size() + 2);
    }
    params.push_back(std::to_string(maxBytes));
    sql += ") AS below WHERE total - octet_length(path) - octet_length(value) <= $" +
           std::to_string(params.size()) + "::bigint ORDER BY 1";
    Lease c(*this);
    auto result = c->Exec(sql, params);
    std::vector<StoredRow> rows = Connection::Rows(result);
    const int n = PQntuples(result.get());
    for (int i = 0; i < n && !over; ++i)
        if (std::strtoull(PQgetvalue(result.get(), i, 2), nullptr, 10) > maxBytes) over = true;
    if (over) {
        // Only the rows at keys are of use now.
        std::vector<StoredRow> kept;
        for (int i = 0; i < n; ++i)
            if (std::string_view(PQgetvalue(result.get(), i, 2)) == "0")
                kept.push_back(std::move(rows[static_cast<std::size_t>(i)]));
        rows = std::move(kept);
    }
    return rows;
}

void PostgresStore::ForEachRow(const std::function<void(const StoredRow&)>& each) {
    Lease c(*this);
    c->ExecScript("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
    try {
        c->ExecScript(
            "DECLARE qv_export NO SCROLL CURSOR FOR SELECT path, value FROM qv_nodes ORDER BY "
            "path");
        while (true) {
            auto batch = c->Exec("FETCH 1000 FROM qv_export");
            if (PQntuples(batch.get()) == 0) break;
            for (const auto& row : Connection::Rows(batch)) each(row);
        }
        c->ExecScript("COMMIT");
    } catch (...) {
        if (c->Healthy()) c->ExecScript("ROLLBACK");
        throw;
    }
}

std::optional<OwnerHash> PostgresStore::OwnerRow(const std::string& nickname) {
    Lease c(*this);
    Tx tx(*c);
    return tx.Owner(nickname);
}

}  // namespace qv::db
