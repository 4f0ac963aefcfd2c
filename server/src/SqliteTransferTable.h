#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "OwnerHash.h"
#include "TransferRecord.h"

struct sqlite3;

namespace qv::db {

// The SQLite statements of transfer codes and of re-sealing a claim, run on the writer's
// connection inside its transaction. They run rarely (a player moving a game), so each is
// prepared for its use rather than kept. Failures throw StoreError.
class SqliteTransferTable {
  public:
    static void Create(sqlite3* db);
    static std::optional<TransferRecord> At(sqlite3* db, const std::string& key);
    static void Write(sqlite3* db, const std::string& key, const TransferRecord& record);
    static void Remove(sqlite3* db, const std::string& key);
    static void RemoveStale(sqlite3* db, std::int64_t now);
    static void ReplaceOwner(sqlite3* db, const std::string& nickname, const OwnerHash& was,
                             const OwnerHash& sealed);
};

}  // namespace qv::db
