#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace qv::db {

class JsonStore;
class OwnershipGuard;

// One-time codes that move a nickname to another install. The owner asks for a code; the new
// install redeems it with its own secret, and the nickname's claim is sealed to that secret
// instead. The database keeps only a salted digest of each code; codes, wrong guesses and
// locks live there too, so servers sharing a database agree on them.
class TransferCodes {
  public:
    // Unix seconds.
    using Clock = std::function<std::int64_t()>;

    struct Settings {
        std::int64_t lifetimeSeconds = 15 * 60;
        int maxFailures = 10;  // wrong guesses that lock a nickname's redeeming and spend its code
        std::int64_t lockSeconds = 15 * 60;
    };

    TransferCodes(JsonStore& store, const OwnershipGuard& guard, Settings settings,
                  Clock clock = {});

    struct Asked {
        bool owner = false;  // false: the secret does not own the nickname; nothing changed
        std::string code;    // 8 characters of the transfer alphabet
        std::int64_t expiresIn = 0;
    };
    // A fresh code for the nickname, replacing any earlier one.
    Asked Ask(const std::string& nickname, const std::string& secret);

    struct Redeemed {
        enum class Outcome { Moved, Refused, Locked } outcome = Outcome::Refused;
        std::string nickname;         // Moved: the nickname as its owner named it
        std::int64_t retryAfter = 0;  // Locked: seconds until redeeming opens again
    };
    // typedCode is the code as the player typed it. Every refusal looks the same, whatever
    // was wrong.
    Redeemed Redeem(const std::string& nickname, const std::string& typedCode,
                    const std::string& newSecret);

    // A code drawn from the system's random source, without bias.
    static std::string NewCode();

  private:
    std::int64_t Now() const;

    JsonStore& store_;
    const OwnershipGuard& guard_;
    Settings settings_;
    Clock clock_;
};

}  // namespace qv::db
