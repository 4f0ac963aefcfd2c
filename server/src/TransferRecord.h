#pragma once

#include <cstdint>
#include <string>

#include "OwnerHash.h"

namespace qv::db {

// A nickname's transfer code as the database keeps it: a salted digest of the code, never the
// code, with the nickname it was asked for, its expiry and the wrong guesses made against it.
struct TransferRecord {
    std::string nickname;          // as the owner named it when asking
    OwnerHash code;                // empty once the code is spent
    std::int64_t expiresAt = 0;    // unix seconds
    int failures = 0;              // wrong guesses since the count last started over
    std::int64_t lockedUntil = 0;  // unix seconds; redeeming waits until then
};

}  // namespace qv::db
