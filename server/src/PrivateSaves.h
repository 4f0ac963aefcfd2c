#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "PrivatePaths.h"
#include "RateLimiter.h"
#include "TransferCodes.h"

namespace qv::db {

class JsonStore;
class OwnershipGuard;

// The requests below "Private" and at "Transfer": a player's private save, read and written
// only with the secret that owns the nickname, and the transfer codes that move the nickname
// to a new install. Answers are plain status and JSON, for the HTTP layer to send.
class PrivateSaves {
  public:
    struct Settings {
        TransferCodes::Settings codes;
        // Redeeming attempts per client address: a bucket of 10, one more every 30 s.
        double attemptBurst = 10;
        double attemptRate = 1.0 / 30;
        // Unix seconds; the system's clock when empty.
        TransferCodes::Clock clock;
    };

    struct Reply {
        int status = 200;
        std::string body;             // JSON
        int retryAfter = 0;           // seconds, for 429
        const char* allow = nullptr;  // methods, for 405
    };

    static constexpr const char* kWrongCode = "This code is wrong or has expired";

    PrivateSaves(JsonStore& store, const OwnershipGuard& guard, Settings settings);

    // secret: the X-Quorvane-Install header, when the request has one. A GET or PUT of
    // "Transfer" is the ordinary tree's, not these.
    Reply Get(const PrivatePath& path, const std::optional<std::string>& secret);
    // The caller has taken the write from the client's write limit.
    Reply Put(const PrivatePath& path, const std::optional<std::string>& secret,
              std::string_view body);
    // Asking for a code (the caller has taken the write from the client's write limit) or
    // redeeming one (limited here, per client address).
    Reply Post(const PrivatePath& path, const std::string& client,
               const std::optional<std::string>& secret, std::string_view body);

  private:
    bool Owns(const std::string& nickname, const std::optional<std::string>& secret);
    Reply Ask(const PrivatePath& path, const std::optional<std::string>& secret,
              std::string_view body);
    Reply Redeem(const std::string& client, const std::optional<std::string>& secret,
                 std::string_view body);

    JsonStore& store_;
    const OwnershipGuard& guard_;
    TransferCodes codes_;
    RateLimiter attempts_;
};

}  // namespace qv::db
