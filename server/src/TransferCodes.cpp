#include "TransferCodes.h"

#include <openssl/rand.h>

#include <chrono>
#include <stdexcept>

#include "JsonStore.h"
#include "NicknameSkeleton.h"
#include "OwnershipGuard.h"
#include "PrivatePaths.h"

namespace qv::db {

TransferCodes::TransferCodes(JsonStore& store, const OwnershipGuard& guard, Settings settings,
                             Clock clock)
    : store_(store), guard_(guard), settings_(settings), clock_(std::move(clock)) {
    if (!clock_)
        clock_ = [] {
            return std::chrono::duration_cast<std::chrono::seconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                .count();
        };
}

std::int64_t TransferCodes::Now() const {
    return clock_();
}

std::string TransferCodes::NewCode() {
    // Bytes past the last whole multiple of the alphabet's size are drawn again, so every
    // character is equally likely.
    constexpr unsigned kSize = static_cast<unsigned>(kTransferAlphabet.size());
    constexpr unsigned kLimit = 256 / kSize * kSize;
    std::string code;
    unsigned char bytes[32];
    while (code.size() < kTransferCodeLength) {
        if (RAND_bytes(bytes, sizeof bytes) != 1)
            throw std::runtime_error("no random bytes for a transfer code");
        for (unsigned char b : bytes) {
            if (b >= kLimit) continue;
            code += kTransferAlphabet[b % kSize];
            if (code.size() == kTransferCodeLength) break;
        }
    }
    return code;
}

TransferCodes::Asked TransferCodes::Ask(const std::string& nickname, const std::string& secret) {
    const std::string key = NicknameSkeleton::Of(nickname);
    const std::string code = NewCode();
    const OwnerHash sealed = guard_.Seal(code);
    Asked asked;
    store_.InTransferTransaction(key, [&](JsonStore::Transaction& tx) {
        const std::int64_t now = Now();
        const auto owner = JsonStore::ClaimOf(tx, nickname, key);
        asked.owner = owner && guard_.Matches(*owner, secret);
        if (!asked.owner) return false;
        tx.RemoveStaleTransfers(now);
        TransferRecord record;
        record.nickname = nickname;
        record.code = sealed;
        record.expiresAt = now + settings_.lifetimeSeconds;
        // A running lock stays: a new code must not reopen a nickname under attack.
        if (auto earlier = tx.Transfer(key); earlier && earlier->lockedUntil > now) {
            record.failures = earlier->failures;
            record.lockedUntil = earlier->lockedUntil;
        }
        tx.WriteTransfer(key, record);
        return true;
    });
    if (asked.owner) {
        asked.code = code;
        asked.expiresIn = settings_.lifetimeSeconds;
    }
    return asked;
}

TransferCodes::Redeemed TransferCodes::Redeem(const std::string& nickname,
                                              const std::string& typedCode,
                                              const std::string& newSecret) {
    const std::string key = NicknameSkeleton::Of(nickname);
    const std::string code = NormaliseTransferCode(typedCode);
    // Sealed before the transaction: hashing needs no lock.
    const OwnerHash sealed = guard_.Seal(newSecret);
    Redeemed result;
    store_.InTransferTransaction(key, [&](JsonStore::Transaction& tx) {
        result = {};
        const std::int64_t now = Now();
        std::optional<TransferRecord> record = tx.Transfer(key);
        // A nickname nobody asked a code for has nothing to guess.
        if (!record) return false;
        if (record->lockedUntil > now) {
            result.outcome = Redeemed::Outcome::Locked;
            result.retryAfter = record->lockedUntil - now;
            return false;
        }
        if (record->lockedUntil != 0) {
            // The lock has run out: counting starts over.
            record->lockedUntil = 0;
            record->failures = 0;
        }
        if (record->code.digest.empty() || now >= record->expiresAt) {
            // Spent or run out, and no lock to keep: as good as no code at all.
            tx.RemoveTransfer(key);
            return true;
        }
        if (!code.empty() && guard_.Matches(record->code, code)) {
            if (auto owner = JsonStore::ClaimOf(tx, record->nickname,
                                                NicknameSkeleton::Of(record->nickname))) {
                // The nickname's own claim and its skeleton's, where they are the same one.
                tx.ReplaceOwner(record->nickname, *owner, sealed);
                if (key != record->nickname) tx.ReplaceOwner(key, *owner, sealed);
            } else {
                tx.AddOwner(key, sealed);
            }
            tx.RemoveTransfer(key);
            result.outcome = Redeemed::Outcome::Moved;
            result.nickname = record->nickname;
            return true;
        }
        if (++record->failures >= settings_.maxFailures) {
            record->lockedUntil = now + settings_.lockSeconds;
            record->code = {};
        }
        tx.WriteTransfer(key, *record);
        return true;
    });
    return result;
}

}  // namespace qv::db
