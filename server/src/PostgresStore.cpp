#include "PostgresStore.h"

#include <libpq-fe.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <semaphore>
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

// Claims' lock numbers are made from this and the skeleton; no path key starts with it.
const std::string kClaimLockPrefix = "\x01claim/";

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
    // skipped, and that failure is thrown, its position in failedAt (steps.size() when the
    // connection itself failed).
    std::vector<Result> Pipeline(const std::vector<Step>& steps, std::size_t* failedAt = nullptr) {
        std::vector<Result> answers;
        std::size_t scratch = 0;
        std::size_t& failedStep = failedAt ? *failedAt : scratch;
        failedStep = steps.size();
        if (steps.size() == 1) {
            failedStep = 0;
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
                failedStep = index;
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

namespace {

// A PostgreSQL array literal of texts, each quoted.
std::string TextArray(const std::vector<std::string>& items) {
    std::string out = "{";
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i) out += ',';
        out += '"';
        for (char c : items[i]) {
            if (c == '"' || c == '\\') out += '\\';
            out += c;
        }
        out += '"';
    }
    out += '}';
    return out;
}

}  // namespace

// The statements of one transaction that the writes in it have not sent yet, each with the
// write it belongs to, so that a failing statement is charged to its own write. Row changes
// of several writes that follow one another travel as one statement of each kind: the writes
// of one transaction never share a row, so their order does not matter, and one statement
// costs the database far less than one per write.
class PostgresStore::Batch {
  public:
    static constexpr std::size_t kNoWrite = static_cast<std::size_t>(-1);
    // A statement that carried the changes of several writes failed.
    static constexpr std::size_t kSeveralWrites = static_cast<std::size_t>(-2);

    enum class Kind { Statement, DropTree, DropRow, Put };

    explicit Batch(Connection& c) : c_(c) {}

    std::size_t Size() const { return steps_.size(); }
    void Add(std::size_t write, Connection::Step step, Kind kind = Kind::Statement) {
        steps_.push_back({std::move(step), write, kind});
    }
    void Insert(std::size_t at, std::size_t write, Connection::Step step) {
        steps_.insert(steps_.begin() + static_cast<long>(at),
                      Entry{std::move(step), write, Kind::Statement});
    }
    void Truncate(std::size_t size) { steps_.resize(size); }
    // Sends everything waiting in one round trip; the answer of each statement added since
    // the last flush (row changes merged with others answer nothing). When one fails, the
    // write it belongs to is kept for FailedWrite().
    std::vector<Connection::Result> Flush() {
        std::vector<Entry> entries = std::move(steps_);
        steps_.clear();
        std::vector<Connection::Step> steps;
        std::vector<std::size_t> writes, answerOf;
        for (std::size_t i = 0; i < entries.size();) {
            if (entries[i].kind == Kind::Statement) {
                answerOf.push_back(steps.size());
                steps.push_back(std::move(entries[i].step));
                writes.push_back(entries[i].write);
                ++i;
                continue;
            }
            std::size_t end = i;
            while (end < entries.size() && entries[end].kind != Kind::Statement) ++end;
            Merge(entries, i, end, steps, writes);
            for (; i < end; ++i) answerOf.push_back(static_cast<std::size_t>(-1));
        }
        std::size_t failedAt = 0;
        std::vector<Connection::Result> answers;
        try {
            answers = c_.Pipeline(steps, &failedAt);
        } catch (...) {
            failed_ = true;
            failedWrite_ = failedAt < writes.size() ? writes[failedAt] : kNoWrite;
            throw;
        }
        std::vector<Connection::Result> out;
        out.reserve(answerOf.size());
        for (std::size_t at : answerOf) {
            if (at < answers.size())
                out.push_back(std::move(answers[at]));
            else
                out.emplace_back(nullptr, &PQclear);
        }
        return out;
    }
    bool Failed() const { return failed_; }
    // The write whose statement failed; kNoWrite when the transaction's own did, or the
    // connection; kSeveralWrites when a merged one did.
    std::size_t FailedWrite() const { return failedWrite_; }

  private:
    struct Entry {
        Connection::Step step;
        std::size_t write;
        Kind kind;
    };

    // Entries [from, to), all row changes: the subtrees dropped first, then the rows, then
    // the rows written, each kind in one statement.
    static void Merge(std::vector<Entry>& entries, std::size_t from, std::size_t to,
                      std::vector<Connection::Step>& steps, std::vector<std::size_t>& writes) {
        for (Kind kind : {Kind::DropTree, Kind::DropRow, Kind::Put}) {
            std::vector<Entry*> of;
            for (std::size_t i = from; i < to; ++i)
                if (entries[i].kind == kind) of.push_back(&entries[i]);
            if (of.empty()) continue;
            std::size_t write = of.front()->write;
            for (const Entry* e : of)
                if (e->write != write) write = kSeveralWrites;
            writes.push_back(write);
            if (of.size() == 1) {
                steps.push_back(std::move(of.front()->step));
                continue;
            }
            std::vector<std::string> keys, values;
            for (Entry* e : of) {
                keys.push_back(std::move(e->step.params[0]));
                if (kind == Kind::Put) values.push_back(std::move(e->step.params[1]));
            }
            switch (kind) {
                case Kind::DropTree:
                    steps.push_back(
                        {"DELETE FROM qv_nodes n USING unnest($1::text[]) AS k(key) WHERE n.path = "
                         "k.key OR (n.path >= k.key || '/' AND n.path < k.key || '0')",
                         {TextArray(keys)}});
                    break;
                case Kind::DropRow:
                    steps.push_back(
                        {"DELETE FROM qv_nodes WHERE path = ANY($1::text[])", {TextArray(keys)}});
                    break;
                default:
                    steps.push_back(
                        {"INSERT INTO qv_nodes (path, value) SELECT * FROM unnest($1::text[], "
                         "$2::text[]) ON CONFLICT (path) DO UPDATE SET value = excluded.value",
                         {TextArray(keys), TextArray(values)}});
                    break;
            }
        }
    }

    Connection& c_;
    std::vector<Entry> steps_;
    bool failed_ = false;
    std::size_t failedWrite_ = kNoWrite;
};

// One write of a transaction. Statements whose answer the write does not look at wait and
// travel with the next one it does (or with the COMMIT): a PUT takes a few round trips
// instead of one per statement. They run in the same order either way, in the same
// transaction. A write that must ask the database mid-way first opens a savepoint (sent with
// that question), so that a refusal after it takes back only its own statements.
class PostgresStore::Tx : public JsonStore::Transaction {
  public:
    // write is its position in the batch's transaction; savepoints only inside a transaction.
    Tx(Batch& batch, std::size_t write, bool savepoints)
        : b_(batch), write_(write), mark_(batch.Size()), savepoints_(savepoints) {}

    // Rows already read under the write's locks.
    void KnownRows(std::vector<std::string> keys, std::vector<StoredRow> rows) {
        prefetchKeys_ = std::move(keys);
        prefetchedRows_ = std::move(rows);
        prefetched_ = true;
    }
    // The claims of nickname and of its skeleton, already read.
    void KnownClaims(const std::string& nickname, const std::string& skeleton,
                     std::optional<OwnerHash> own, std::optional<OwnerHash> other) {
        ownClaim_.emplace(nickname, std::move(own));
        if (skeleton != nickname) skeletonClaim_.emplace(skeleton, std::move(other));
    }
    // After the body: what it did stays, or is taken back.
    void End(bool keep) {
        if (savepoint_) {
            if (!keep) b_.Add(write_, {"ROLLBACK TO SAVEPOINT w", {}});
            b_.Add(write_, {"RELEASE SAVEPOINT w", {}});
        } else if (!keep) {
            b_.Truncate(mark_);
        }
    }

    std::vector<StoredRow> Rows(const std::vector<std::string>& keys) override {
        if (keys.empty()) return {};
        if (prefetched_ && keys == prefetchKeys_) {
            prefetched_ = false;
            return std::move(prefetchedRows_);
        }
        return Connection::Rows(Send(RowsStep(keys)));
    }
    void RemoveSubtree(const std::string& key) override {
        if (key.empty()) {
            b_.Add(write_, {"DELETE FROM qv_nodes", {}});
            return;
        }
        b_.Add(write_,
               {"DELETE FROM qv_nodes WHERE path = $1 OR (path >= $2 AND path < $3)",
                {key, key + "/", key + "0"}},
               Batch::Kind::DropTree);
    }
    void Remove(const std::string& key) override {
        b_.Add(write_, {"DELETE FROM qv_nodes WHERE path = $1", {key}}, Batch::Kind::DropRow);
    }
    void Write(const std::string& key, const std::string& value) override {
        b_.Add(write_,
               {"INSERT INTO qv_nodes (path, value) VALUES ($1, $2) "
                "ON CONFLICT (path) DO UPDATE SET value = excluded.value",
                {key, value}},
               Batch::Kind::Put);
    }
    // A claim is looked up by the nickname, then, when there is none, by its skeleton: both
    // are read in the one round trip, and the skeleton's answer waits for that next question.
    std::optional<OwnerHash> Owner(const std::string& nickname) override {
        if (ownClaim_ && ownClaim_->first == nickname) {
            std::optional<OwnerHash> found = std::move(ownClaim_->second);
            ownClaim_.reset();
            return found;
        }
        ownClaim_.reset();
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
        auto r = Send(ClaimsStep(nickname, skeleton));
        auto [own, other] = SplitClaims(nickname, r);
        skeletonClaim_.emplace(skeleton, std::move(other));
        return own;
    }
    void AddOwner(const std::string& nickname, const OwnerHash& hash) override {
        // What follows must read the claims as they are now.
        ownClaim_.reset();
        skeletonClaim_.reset();
        b_.Add(write_, {"INSERT INTO qv_owners (nickname, salt, digest) VALUES ($1, $2, $3) "
                        "ON CONFLICT (nickname) DO NOTHING",
                        {nickname, hash.salt, hash.digest}});
    }
    void ReplaceOwner(const std::string& nickname, const OwnerHash& was,
                      const OwnerHash& sealed) override {
        ownClaim_.reset();
        skeletonClaim_.reset();
        b_.Add(write_, {"UPDATE qv_owners SET salt = $1, digest = $2 "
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
        b_.Add(write_,
               {"INSERT INTO qv_transfer_codes (skeleton, nickname, salt, digest, expires_at, "
                "failures, locked_until) VALUES ($1, $2, $3, $4, $5::bigint, $6::integer, "
                "$7::bigint) ON CONFLICT (skeleton) DO UPDATE SET nickname = excluded.nickname, "
                "salt = excluded.salt, digest = excluded.digest, expires_at = excluded.expires_at, "
                "failures = excluded.failures, locked_until = excluded.locked_until",
                {key, t.nickname, t.code.salt, t.code.digest, std::to_string(t.expiresAt),
                 std::to_string(t.failures), std::to_string(t.lockedUntil)}});
    }
    void RemoveTransfer(const std::string& key) override {
        b_.Add(write_, {"DELETE FROM qv_transfer_codes WHERE skeleton = $1", {key}});
    }
    void RemoveStaleTransfers(std::int64_t now) override {
        b_.Add(write_, {"DELETE FROM qv_transfer_codes WHERE expires_at <= $1::bigint "
                        "AND locked_until <= $1::bigint",
                        {std::to_string(now)}});
    }

    static Connection::Step RowsStep(const std::vector<std::string>& keys) {
        std::string sql = "SELECT path, value FROM qv_nodes WHERE path IN (";
        for (std::size_t i = 0; i < keys.size(); ++i)
            sql += (i ? ",$" : "$") + std::to_string(i + 1);
        sql += ") FOR UPDATE";
        return {sql, keys};
    }
    // Shared locks on the ancestors, root first, then the path's own exclusive lock (and the
    // claim's). The first write of a transaction waits for them; the others only try, so that no
    // transaction ever waits while it holds locks.
    static Connection::Step LockStep(const PendingWrite& w, bool wait) {
        std::string sql = "SELECT ";
        for (std::size_t n = 0; n < w.locks.size(); ++n) {
            if (n) sql += ", ";
            sql += wait ? "pg_advisory_xact_lock" : "pg_try_advisory_xact_lock";
            if (n < w.path.size()) sql += "_shared";
            sql += "($" + std::to_string(n + 1) + "::bigint)";
        }
        return {sql, w.locks};
    }
    static Connection::Step CountStep(const std::vector<std::string>& keys) {
        std::string sql = "SELECT count(*) FROM qv_nodes WHERE path IN (";
        for (std::size_t i = 0; i < keys.size(); ++i)
            sql += (i ? ",$" : "$") + std::to_string(i + 1);
        sql += ")";
        return {sql, keys};
    }
    static Connection::Step ClaimsStep(const std::string& nickname, const std::string& skeleton) {
        return {"SELECT nickname, salt, digest FROM qv_owners WHERE nickname IN ($1, $2)",
                {nickname, skeleton}};
    }

  private:
    // The nickname's own claim and the other one of an answer of ClaimsStep.
    static std::pair<std::optional<OwnerHash>, std::optional<OwnerHash>> SplitClaims(
        const std::string& nickname, const Connection::Result& r) {
        std::optional<OwnerHash> own, other;
        for (int i = 0; i < PQntuples(r.get()); ++i) {
            OwnerHash hash{PQgetvalue(r.get(), i, 1), PQgetvalue(r.get(), i, 2)};
            if (nickname == PQgetvalue(r.get(), i, 0))
                own = std::move(hash);
            else
                other = std::move(hash);
        }
        return {std::move(own), std::move(other)};
    }

    Connection::Result Send(Connection::Step last) {
        if (savepoints_ && !savepoint_) {
            // Before this write's first statement, none of which has left yet.
            b_.Insert(mark_, write_, {"SAVEPOINT w", {}});
            savepoint_ = true;
        }
        b_.Add(write_, std::move(last));
        std::vector<Connection::Result> answers = b_.Flush();
        return std::move(answers.back());
    }

    Batch& b_;
    std::size_t write_;
    std::size_t mark_;  // where this write's statements start in the batch
    bool savepoints_;
    bool savepoint_ = false;
    std::vector<std::string> prefetchKeys_;
    bool prefetched_ = false;
    std::vector<StoredRow> prefetchedRows_;
    // Claims read before they were asked for: (nickname, its claim) and (skeleton, its claim).
    std::optional<std::pair<std::string, std::optional<OwnerHash>>> ownClaim_;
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
    for (std::size_t i = 0; i < std::min(kCommitters, maxConnections_); ++i)
        committers_.emplace_back([this] { Commit(); });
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
    {
        std::lock_guard queue(queueMutex_);
        stopping_ = true;
    }
    queued_.notify_all();
    for (std::thread& committer : committers_) committer.join();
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

namespace {

// Whether one path is at or below the other.
bool Overlap(const JsonStore::Path& a, const JsonStore::Path& b) {
    const std::size_t n = std::min(a.size(), b.size());
    return std::equal(a.begin(), a.begin() + static_cast<long>(n), b.begin());
}

}  // namespace

PostgresStore::PendingWrite::PendingWrite(const WriteScope& scope,
                                          std::function<bool(Transaction&)> b,
                                          std::function<void(std::exception_ptr)> finished)
    : path(scope.path), body(std::move(b)), done(std::move(finished)), alone(scope.alone) {
    if (scope.claimOf) {
        nickname = *scope.claimOf;
        skeleton = NicknameSkeleton::Of(nickname);
    }
    for (std::size_t n = 0; n <= path.size(); ++n)
        locks.push_back(std::to_string(LockNumber(PathRules::Key(path, n))));
    // A claim is made under a lock of its own, so that two transactions never wait for each
    // other's uncommitted claims.
    if (scope.claimOf) locks.push_back(std::to_string(LockNumber(kClaimLockPrefix + skeleton)));
    ancestors = AncestorKeys(path);
}

// Group commit: a write joins the queue, and a committer thread takes it with the writes
// waiting beside it (those that may share its transaction), runs them in one transaction and
// commits once. Each write is answered only after the commit that holds it, so none is
// acknowledged before it is durable; one that is refused or fails is taken back alone.
void PostgresStore::InWriteTransaction(const WriteScope& scope,
                                       const std::function<bool(Transaction&)>& body) {
    std::binary_semaphore finished{0};
    std::exception_ptr error;
    Enqueue(std::make_unique<PendingWrite>(scope, std::ref(body), [&](std::exception_ptr e) {
        error = e;
        finished.release();
    }));
    finished.acquire();
    if (error) std::rethrow_exception(error);
}

void PostgresStore::QueueWrite(const WriteScope& scope, std::function<bool(Transaction&)> body,
                               std::function<void(std::exception_ptr)> done) {
    Enqueue(std::make_unique<PendingWrite>(scope, std::move(body), std::move(done)));
}

void PostgresStore::Enqueue(std::unique_ptr<PendingWrite> write) {
    bool wake = false;
    {
        std::lock_guard queue(queueMutex_);
        queue_.push_back(write.release());
        wake = idleCommitters_ > 0;
    }
    if (wake) queued_.notify_one();
}

void PostgresStore::Commit() {
    std::unique_lock queue(queueMutex_);
    while (true) {
        ++idleCommitters_;
        queued_.wait(queue, [&] { return stopping_ || !queue_.empty(); });
        --idleCommitters_;
        if (queue_.empty()) return;
        // The write waiting longest goes first: it is the one that waits for its locks.
        std::vector<PendingWrite*> group{queue_.front()};
        queue_.pop_front();
        if (!group.front()->alone) TakeCompanions(group);
        queue.unlock();
        std::vector<PendingWrite*> later;
        CommitGroup(group, later);
        // Once back in the queue, a write belongs to whichever committer takes it next.
        std::erase_if(group, [](const PendingWrite* w) { return !w->finished; });
        queue.lock();
        for (auto it = later.rbegin(); it != later.rend(); ++it) queue_.push_front(*it);
        queue.unlock();
        for (PendingWrite* write : group) {
            // The write's owner may go away the moment it is told: nothing of it is read after.
            auto done = std::move(write->done);
            const std::exception_ptr error = write->error;
            delete write;
            done(error);
        }
        queue.lock();
    }
}

// Picks the waiting writes that may join the group: none whose path overlaps another's in
// it, or that checks the same claim, since each write reads what it needs before any of the
// group's statements change it.
void PostgresStore::TakeCompanions(std::vector<PendingWrite*>& group) {
    auto clash = [](const PendingWrite& a, const PendingWrite& b) {
        return Overlap(a.path, b.path) || (!a.nickname.empty() && !b.nickname.empty() &&
                                           (a.skeleton == b.skeleton || a.nickname == b.nickname ||
                                            a.nickname == b.skeleton || a.skeleton == b.nickname));
    };
    // A write left waiting keeps the writes behind it that clash with it waiting too, so that
    // writes of one path or one nickname are stored in the order they came.
    std::vector<const PendingWrite*> left;
    // Looking no further than a few groups' worth keeps the time under the queue's lock short
    // when the queue is long.
    for (auto it = queue_.begin();
         it != queue_.end() && group.size() < kMaxGroup && left.size() < 2 * kMaxGroup;) {
        PendingWrite* w = *it;
        bool fits = !w->alone;
        for (const PendingWrite* taken : group) fits = fits && !clash(*w, *taken);
        for (const PendingWrite* waiting : left) fits = fits && !clash(*w, *waiting);
        if (fits) {
            group.push_back(w);
            it = queue_.erase(it);
        } else {
            left.push_back(w);
            ++it;
        }
    }
}

// Runs the group's writes in one transaction. Each ends done (stored, refused, or failed with
// its error), or in `later` when it could not take its locks at once, or when another
// write's failure took the transaction back before its commit.
void PostgresStore::CommitGroup(const std::vector<PendingWrite*>& group,
                                std::vector<PendingWrite*>& later) {
    auto failAll = [&](std::exception_ptr error) {
        for (PendingWrite* w : group) {
            w->error = error;
            w->finished = true;
        }
    };
    std::optional<Lease> lease;
    try {
        lease.emplace(*this);
    } catch (...) {
        failAll(std::current_exception());
        return;
    }
    Connection& c = **lease;
    for (int attempt = 0;; ++attempt) {
        for (PendingWrite* w : group) w->error = nullptr;
        Batch batch(c);
        std::vector<bool> joined(group.size(), false);
        bool retry = false;
        std::exception_ptr error;
        try {
            RunGroup(batch, group, joined);
            for (std::size_t i = 0; i < group.size(); ++i) {
                if (joined[i])
                    group[i]->finished = true;
                else
                    later.push_back(group[i]);
            }
            return;
        } catch (const RetryWrite&) {
            retry = true;
            error = std::current_exception();
        } catch (...) {
            error = std::current_exception();
        }
        if (!c.Healthy()) return failAll(error);
        try {
            c.ExecScript("ROLLBACK");
        } catch (...) {
            return failAll(std::current_exception());
        }
        if (retry) {
            if (attempt < 20) continue;
            return failAll(
                std::make_exception_ptr(StoreError("PostgreSQL: a write kept conflicting")));
        }
        // The transaction's own statements failed: nothing can be told apart.
        if (batch.FailedWrite() == Batch::kNoWrite || group.size() == 1) return failAll(error);
        if (batch.FailedWrite() == Batch::kSeveralWrites) {
            // A statement that carried several writes failed: each runs again in a
            // transaction of its own, where a failure is its own.
            for (PendingWrite* w : group) {
                w->alone = true;
                later.push_back(w);
            }
            return;
        }
        // One write's statement failed: it fails alone; the others, taken back with it, run
        // again in a later transaction.
        for (std::size_t i = 0; i < group.size(); ++i) {
            if (i == batch.FailedWrite()) {
                group[i]->error = error;
                group[i]->finished = true;
            } else {
                later.push_back(group[i]);
            }
        }
        return;
    }
}

void PostgresStore::RunGroup(Batch& batch, const std::vector<PendingWrite*>& group,
                             std::vector<bool>& joined) {
    // One round trip takes every write's locks and reads what each asks first: the rows above
    // its path and its claims. The first write waits for its locks and its rows; the others
    // only try theirs, all in one statement, so that no transaction ever waits while it holds
    // locks. A later write that finds rows above its path (it would patch them under row locks
    // it must not wait for), or a lock taken, goes to a later transaction, where it comes
    // first.
    batch.Add(Batch::kNoWrite, {"BEGIN", {}});
    const PendingWrite& head = *group.front();
    batch.Add(0, Tx::LockStep(head, true));
    std::optional<std::size_t> headRows, tries, above, claims;
    if (!head.ancestors.empty()) {
        headRows = batch.Size();
        batch.Add(0, Tx::RowsStep(head.ancestors));
    }
    std::vector<std::size_t> lockOf;  // the write each tried lock belongs to
    std::vector<std::string> names;
    if (group.size() > 1) {
        std::string numbers = "{", shared = "{";
        std::vector<std::string> keys;
        for (std::size_t i = 1; i < group.size(); ++i) {
            const PendingWrite& w = *group[i];
            for (std::size_t n = 0; n < w.locks.size(); ++n) {
                if (!lockOf.empty()) {
                    numbers += ',';
                    shared += ',';
                }
                numbers += w.locks[n];
                shared += n < w.path.size() ? 't' : 'f';
                lockOf.push_back(i);
            }
            keys.insert(keys.end(), w.ancestors.begin(), w.ancestors.end());
        }
        tries = batch.Size();
        batch.Add(Batch::kSeveralWrites,
                  {"SELECT o, CASE WHEN s THEN pg_try_advisory_xact_lock_shared(k) ELSE "
                   "pg_try_advisory_xact_lock(k) END FROM unnest($1::bigint[], $2::boolean[]) "
                   "WITH ORDINALITY AS t(k, s, o)",
                   {numbers + '}', shared + '}'}});
        if (!keys.empty()) {
            std::sort(keys.begin(), keys.end());
            keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
            above = batch.Size();
            batch.Add(
                Batch::kSeveralWrites,
                {"SELECT path FROM qv_nodes WHERE path = ANY($1::text[])", {TextArray(keys)}});
        }
    }
    for (const PendingWrite* w : group) {
        if (w->nickname.empty() || w->alone) continue;
        names.push_back(w->nickname);
        if (w->skeleton != w->nickname) names.push_back(w->skeleton);
    }
    if (!names.empty()) {
        claims = batch.Size();
        batch.Add(Batch::kSeveralWrites,
                  {"SELECT nickname, salt, digest FROM qv_owners WHERE nickname = ANY($1::text[])",
                   {TextArray(names)}});
    }
    std::vector<Connection::Result> answers = batch.Flush();

    std::fill(joined.begin(), joined.end(), true);
    if (tries) {
        const PGresult* r = answers[*tries].get();
        for (int row = 0; row < PQntuples(r); ++row) {
            const std::size_t at = std::strtoul(PQgetvalue(r, row, 0), nullptr, 10) - 1;
            if (at < lockOf.size() && std::string_view(PQgetvalue(r, row, 1)) != "t")
                joined[lockOf[at]] = false;
        }
    }
    if (above) {
        const PGresult* r = answers[*above].get();
        for (int row = 0; row < PQntuples(r); ++row) {
            const std::string_view key = PQgetvalue(r, row, 0);
            for (std::size_t i = 1; i < group.size(); ++i)
                if (std::find(group[i]->ancestors.begin(), group[i]->ancestors.end(), key) !=
                    group[i]->ancestors.end())
                    joined[i] = false;
        }
    }
    std::unordered_map<std::string, OwnerHash> claimed;
    if (claims) {
        const PGresult* r = answers[*claims].get();
        for (int row = 0; row < PQntuples(r); ++row)
            claimed.emplace(PQgetvalue(r, row, 0),
                            OwnerHash{PQgetvalue(r, row, 1), PQgetvalue(r, row, 2)});
    }
    auto claimOf = [&](const std::string& name) -> std::optional<OwnerHash> {
        const auto found = claimed.find(name);
        if (found == claimed.end()) return std::nullopt;
        return found->second;
    };

    for (std::size_t i = 0; i < group.size(); ++i) {
        if (!joined[i]) continue;
        PendingWrite& w = *group[i];
        Tx tx(batch, i, true);
        if (!w.ancestors.empty())
            tx.KnownRows(w.ancestors,
                         i == 0 ? Connection::Rows(answers[*headRows]) : std::vector<StoredRow>{});
        if (claims && !w.nickname.empty() && !w.alone)
            tx.KnownClaims(w.nickname, w.skeleton, claimOf(w.nickname), claimOf(w.skeleton));
        try {
            tx.End(w.body(tx));
        } catch (...) {
            // A statement that failed fails the transaction; anything else only this write.
            if (batch.Failed()) throw;
            w.error = std::current_exception();
            tx.End(false);
        }
    }
    batch.Add(Batch::kNoWrite, {"COMMIT", {}});
    batch.Flush();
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
    Batch batch(*c);
    Tx tx(batch, 0, false);
    return tx.Owner(nickname);
}

}  // namespace qv::db
