#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Json.h"
#include "OwnerHash.h"
#include "TransferRecord.h"

namespace qv::db {

class OwnershipGuard;

// A storage failure (the database is gone, the disk is full): the request fails, nothing is
// half-written, the server goes on.
class StoreError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The JSON tree on top of a table of rows (key, JSON text). A row holds the value written at
// its key; no row ever lies below another, so a write either patches the one row above it or
// replaces its own subtree, and a read either looks into the row above, takes its own row, or
// assembles the rows below. Backends supply the rows and the transactions.
class JsonStore {
  public:
    using Path = std::vector<std::string>;

    struct StoredRow {
        std::string key;
        std::string value;
    };

    // The install asking to write a nickname's records: a missing secret never claims.
    struct Writer {
        std::string nickname;
        std::optional<std::string> secret;
        const OwnershipGuard* guard = nullptr;
        // Whether a first write claims an unclaimed nickname; a player's private save never
        // does, it needs a claim to exist.
        bool mayClaim = true;
    };

    enum class WriteOutcome { Stored, NotOwner, TooManyMembers };

    // Members (at every depth) one stored value may hold (a record has eleven): enough for any
    // document the game keeps, small enough that reading or writing inside one stays cheap.
    static constexpr std::size_t kMaxRowMembers = 1024;

    virtual ~JsonStore() = default;

    // What one write transaction may read and change; each backend supplies its own.
    class Transaction {
      public:
        virtual ~Transaction() = default;
        // Rows at exactly these keys, locked for this transaction where the backend can.
        virtual std::vector<StoredRow> Rows(const std::vector<std::string>& keys) = 0;
        // The row at key and every row below it.
        virtual void RemoveSubtree(const std::string& key) = 0;
        virtual void Remove(const std::string& key) = 0;
        virtual void Write(const std::string& key, const std::string& value) = 0;
        virtual std::optional<OwnerHash> Owner(const std::string& nickname) = 0;
        // Adds the owner unless the nickname already has one.
        virtual void AddOwner(const std::string& nickname, const OwnerHash& hash) = 0;
        // Re-seals the claim stored under nickname, if it is still `was`.
        virtual void ReplaceOwner(const std::string& nickname, const OwnerHash& was,
                                  const OwnerHash& sealed) = 0;

        // The transfer code kept under key (a nickname's skeleton), locked for this
        // transaction where the backend can.
        virtual std::optional<TransferRecord> Transfer(const std::string& key) = 0;
        virtual void WriteTransfer(const std::string& key, const TransferRecord& record) = 0;
        virtual void RemoveTransfer(const std::string& key) = 0;
        // Forgets the records whose code and lock have both run out by `now`.
        virtual void RemoveStaleTransfers(std::int64_t now) = 0;
    };

    // The claim of the nickname as a write in tx sees it: the nickname's own, else its
    // skeleton's (computed by the caller, who usually has it already).
    static std::optional<OwnerHash> ClaimOf(Transaction& tx, const std::string& nickname,
                                            const std::string& skeleton);

    // Runs body in one write transaction over the transfer code and claim of the nickname
    // whose skeleton is key; commits when body answers true. Throws StoreError.
    void InTransferTransaction(const std::string& key,
                               const std::function<bool(Transaction&)>& body);

    // Writes the whole tree as one JSON text, a row at a time, so that its size is bounded
    // by the disk, not by memory. False when writing failed.
    bool Export(std::FILE* out);

    // Whether a read may wait on something outside the process (a database server): such
    // reads run on the work threads, quick local ones where the request was read.
    virtual bool ReadsWait() const { return true; }

    // Tells whoever finds the store in use where this server listens.
    virtual void Announce(const std::string& where) { (void)where; }

    // The JSON text of the value at path, assembled from everything below it; "null" when
    // nothing is there.
    std::string Read(const Path& path);
    // The same, or nothing when the answer would pass maxBytes.
    std::optional<std::string> Read(const Path& path, std::size_t maxBytes);
    // Replaces the value at path, its whole subtree included, with a normalised value (null
    // deletes). With a writer, the nickname's owner is checked, or claimed for a first write,
    // in the same transaction.
    WriteOutcome Replace(const Path& path, const Json& value, const Writer* writer);

    // Whether QueueReplace hands writes over without a thread waiting for them.
    virtual bool WritesQueue() const { return false; }
    using ReplaceDone = std::function<void(WriteOutcome, std::exception_ptr)>;
    // Replace without waiting: done runs, maybe on another thread, once the write is
    // committed, refused, or failed (a StoreError).
    void QueueReplace(Path path, Json value, std::optional<Writer> writer, ReplaceDone done);

    // The claim a write of the nickname's records is checked against: one stored under the
    // nickname itself (claims made before look-alikes were folded together), else the one of
    // its skeleton.
    std::optional<OwnerHash> StoredOwner(const std::string& nickname);

  protected:
    // The claim stored under exactly this key.
    virtual std::optional<OwnerHash> OwnerRow(const std::string& key) = 0;

    // What a write transaction reads and changes beside its path, so that a backend running
    // several writes in one transaction can tell which may share it.
    struct WriteScope {
        const Path& path;
        // The nickname whose claim the write checks or makes, when it touches one.
        const std::string* claimOf = nullptr;
        // Reads or changes more than its path and that claim (a transfer code): shares no
        // transaction.
        bool alone = false;
    };

    // Runs body in one write transaction that excludes every other write overlapping path;
    // commits when body answers true, rolls back what it did otherwise. Throws StoreError.
    virtual void InWriteTransaction(const WriteScope& scope,
                                    const std::function<bool(Transaction&)>& body) = 0;
    // From one snapshot, ordered by key: the rows at keys and every row strictly below
    // `below` (everything but the root row when below is ""). Stops, with `over` set, once
    // the rows below hold more than maxBytes of keys and values, so that no answer too big to
    // send is ever held.
    virtual std::vector<StoredRow> Snapshot(const std::vector<std::string>& keys,
                                            const std::string& below, std::size_t maxBytes,
                                            bool& over) = 0;

    // Runs body as InWriteTransaction does, done (with the failure, if any) once it is over;
    // the store may return before that. Stores that queue writes run it without a thread
    // waiting.
    virtual void QueueWrite(const WriteScope& scope, std::function<bool(Transaction&)> body,
                            std::function<void(std::exception_ptr)> done);

    // Every row in key order, from one snapshot, without holding them all at once.
    virtual void ForEachRow(const std::function<void(const StoredRow&)>& each) = 0;

    class ReplaceOp;

    // Keys of the ancestors of a path, root first.
    static std::vector<std::string> AncestorKeys(const Path& path);
    static std::size_t Depth(const std::string& key);
};

}  // namespace qv::db
