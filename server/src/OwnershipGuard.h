#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "OwnerHash.h"

namespace qv::db {

// Nicknames belong to the install that first wrote their records. An install proves itself
// with its secret (128 random bits as 32 lowercase hex characters, in the request header
// below); the database keeps only a salted digest of it.
class OwnershipGuard {
  public:
    static constexpr const char* kHeader = "X-Quorvane-Install";

    static bool WellFormed(std::string_view secret);

    // A fresh salt and the digest of the secret under it.
    OwnerHash Seal(std::string_view secret) const;
    // Compares in constant time.
    bool Matches(const OwnerHash& stored, std::string_view secret) const;

    // Empty when a write at path may go ahead on ownership alone; a write at the root or at
    // "Users" itself would replace the records of every player at once, so it is refused.
    static std::string CheckScope(const std::vector<std::string>& path);

  private:
    static std::string Digest(std::string_view saltHex, std::string_view secret);
};

}  // namespace qv::db
