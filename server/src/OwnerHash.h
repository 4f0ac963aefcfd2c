#pragma once

#include <string>

namespace qv::db {

// What the database keeps of an install's secret: a random salt and the digest of salt and
// secret, both as lowercase hex. The secret itself is never stored.
struct OwnerHash {
    std::string salt;
    std::string digest;
};

}  // namespace qv::db
