/*
 * Answers GET, PUT and POST below "Private" and POST at "Transfer" with a status and a JSON body.
 * Get and Put first turn away places that are not a save, then check the owner, and only then
 * touch the save in the store. Post either issues a transfer code to the owner or redeems one for
 * a new install. The code logic sits in codes_, which works on the same store and guard, while
 * attempts_ limits redeeming per client before anything in the request is looked at.
 */
#include "PrivateSaves.h"

#include <chrono>

#include "Json.h"
#include "JsonBody.h"
#include "JsonStore.h"
#include "OwnershipGuard.h"
#include "PathRules.h"

namespace qv::db {

namespace {

using Kind = PrivatePath::Kind;

// One text for a missing, malformed or wrong secret and for a nickname without an owner, so the
// reply does not tell these cases apart.
constexpr const char* kNotOwner =
    "only the install that owns this nickname may use its private save";

// With the replace handler, bytes in the message that are not valid UTF-8 become U+FFFD; the
// default handler would throw instead of giving a reply.
PrivateSaves::Reply Error(int status, const std::string& message) {
    return {status, Json{{"error", message}}.dump(-1, ' ', false, Json::error_handler_t::replace)};
}

PrivateSaves::Reply NotAllowed(const char* allow) {
    PrivateSaves::Reply reply = Error(405, std::string("this path is served for ") + allow);
    reply.allow = allow;
    return reply;
}

// Why a GET or PUT at this place is refused; nothing when it is a private save.
std::optional<PrivateSaves::Reply> NotASave(const PrivatePath& path, const char* done) {
    switch (path.kind) {
        case PrivatePath::Kind::Save:
            return std::nullopt;
        case PrivatePath::Kind::TransferAsk:
            return NotAllowed("POST");
        case PrivatePath::Kind::PrivateRoot:
            return Error(
                403, std::string("private saves are ") + done + " one at a time, by their owners");
        // Redeeming goes through Post alone, so a GET or PUT that arrives here with that kind gets
        // the same 404 as a public or unknown place.
        case PrivatePath::Kind::Public:
        case PrivatePath::Kind::TransferRedeem:
        case PrivatePath::Kind::Unknown:
            break;
    }
    return Error(404, "nothing is kept here");
}

PrivateSaves::Reply TooManyAttempts(std::int64_t seconds) {
    // Rounded up so that the text never promises too short a wait: 60 s gives 1 minute, and 61 s
    // gives (61 + 59) / 60 = 2. The retryAfter field below keeps the exact seconds, but at least
    // 1.
    const std::int64_t minutes = seconds <= 60 ? 1 : (seconds + 59) / 60;
    PrivateSaves::Reply reply =
        Error(429, "Too many attempts; try again in " + std::to_string(minutes) +
                       (minutes == 1 ? " minute" : " minutes"));
    reply.retryAfter = static_cast<int>(seconds < 1 ? 1 : seconds);
    return reply;
}

// Lets the limiter run on the same clock as the codes. An empty clock stays empty, which makes
// RateLimiter fall back to the steady clock. The odd epoch of the converted time does no harm,
// because the limiter uses differences between times only.
RateLimiter::Clock SteadyFrom(const TransferCodes::Clock& clock) {
    if (!clock) return {};
    return [clock] { return std::chrono::steady_clock::time_point(std::chrono::seconds(clock())); };
}

}  // namespace

// The store and the guard are kept by reference, here and in what codes_ is given, so both must
// outlive this object.
PrivateSaves::PrivateSaves(JsonStore& store, const OwnershipGuard& guard, Settings settings)
    : store_(store),
      guard_(guard),
      codes_(store, guard, settings.codes, settings.clock),
      attempts_(settings.attemptRate, settings.attemptBurst, SteadyFrom(settings.clock)) {}

bool PrivateSaves::Owns(const std::string& nickname, const std::optional<std::string>& secret) {
    // Tested before the store is asked, so a request without a usable secret costs no lookup. A
    // nickname with no stored owner also yields false below: nobody owns it yet, whatever secret
    // is sent.
    if (!secret || !OwnershipGuard::WellFormed(*secret)) return false;
    const auto owner = store_.StoredOwner(nickname);
    return owner && guard_.Matches(*owner, *secret);
}

PrivateSaves::Reply PrivateSaves::Get(const PrivatePath& path,
                                      const std::optional<std::string>& secret) {
    if (auto refused = NotASave(path, "read")) return *refused;
    if (!Owns(path.nickname, secret)) return Error(403, kNotOwner);
    return {200, store_.Read({std::string(kPrivateRoot), path.nickname, "save"})};
}

PrivateSaves::Reply PrivateSaves::Put(const PrivatePath& path,
                                      const std::optional<std::string>& secret,
                                      std::string_view body) {
    if (auto refused = NotASave(path, "written")) return *refused;
    // Who is asking is settled first, so that nobody else learns anything about the save.
    if (!Owns(path.nickname, secret)) return Error(403, kNotOwner);
    // Checked before any parsing, so an oversized body costs no JSON work: 65536 bytes pass, 65537
    // get the 413.
    if (body.size() > kMaxSaveBody) return Error(413, "a private save is at most 64 KiB");
    if (auto why = CheckSaveBody(body); !why.empty()) return Error(400, why);
    // The ok flag is not tested here because CheckSaveBody has just accepted the same bytes; keep
    // that check ahead of this parse.
    JsonBody::Parsed parsed = JsonBody::Parse(body);
    JsonBody::Normalize(parsed.value);
    // Checked again as it is written, against a transfer at the same moment; a private save
    // never claims a nickname.
    const JsonStore::Writer writer{path.nickname, secret, &guard_, false};
    switch (
        store_.Replace({std::string(kPrivateRoot), path.nickname, "save"}, parsed.value, &writer)) {
        case JsonStore::WriteOutcome::Stored:
            // The reply is the normalised value as it was stored, which may differ from the bytes
            // the client sent.
            return {200, parsed.value.dump()};
        case JsonStore::WriteOutcome::NotOwner:
            return Error(403, kNotOwner);
        case JsonStore::WriteOutcome::TooManyMembers:
            break;
    }
    return Error(400, "a private save holds only its store and its time");
}

PrivateSaves::Reply PrivateSaves::Post(const PrivatePath& path, const std::string& client,
                                       const std::optional<std::string>& secret,
                                       std::string_view body) {
    switch (path.kind) {
        case Kind::TransferAsk:
            return Ask(path, secret, body);
        case Kind::TransferRedeem:
            return Redeem(client, secret, body);
        case Kind::Save:
            return NotAllowed("GET, PUT");
        case Kind::Public:
        case Kind::PrivateRoot:
        case Kind::Unknown:
            break;
    }
    return NotAllowed("GET, PUT");
}

PrivateSaves::Reply PrivateSaves::Ask(const PrivatePath& path,
                                      const std::optional<std::string>& secret,
                                      std::string_view body) {
    // Only the form of the secret is checked here. Whether it owns the nickname is decided inside
    // codes_.Ask, so a bad body from a non-owner with a well-formed secret gets 400 rather than
    // 403.
    if (!secret || !OwnershipGuard::WellFormed(*secret)) return Error(403, kNotOwner);
    if (!body.empty()) {
        const JsonBody::Parsed parsed = JsonBody::Parse(body);
        if (!parsed.ok || !parsed.value.is_object() || !parsed.value.empty())
            return Error(400, "asking for a transfer code takes no body, or {}");
    }
    const TransferCodes::Asked asked = codes_.Ask(path.nickname, *secret);
    if (!asked.owner) return Error(403, kNotOwner);
    return {200, Json{{"code", asked.code}, {"expiresIn", asked.expiresIn}}.dump()};
}

PrivateSaves::Reply PrivateSaves::Redeem(const std::string& client,
                                         const std::optional<std::string>& secret,
                                         std::string_view body) {
    // Every attempt counts, whatever it holds: guessing costs the same as trying.
    int retryAfter = 0;
    // A token is spent even when the secret or body is then refused with 400, so this has to stay
    // the first step.
    if (!attempts_.Take(client, retryAfter)) return TooManyAttempts(retryAfter);
    if (!secret || !OwnershipGuard::WellFormed(*secret))
        return Error(400,
                     "X-Quorvane-Install must be the new install's secret, 32 lowercase "
                     "hexadecimal characters");
    const JsonBody::Parsed parsed = JsonBody::Parse(body);
    const Json& value = parsed.value;
    // The order matters: indexing a const Json with a key it lacks is undefined, so contains()
    // runs before each []. A size of 2 with both names present also rules out extra members.
    const bool shaped = parsed.ok && value.is_object() && value.size() == 2 &&
                        value.contains("nickname") && value["nickname"].is_string() &&
                        value.contains("code") && value["code"].is_string();
    if (!shaped) return Error(400, "a transfer takes {\"nickname\": \"...\", \"code\": \"...\"}");
    const std::string nickname = value["nickname"].get<std::string>();
    if (auto why = PathRules::CheckName(nickname); !why.empty())
        return Error(400, "the nickname is " + why);
    // The secret here belongs to the install that wants the nickname, not to its present owner, so
    // Owns is not asked; the code is what entitles the caller.
    const TransferCodes::Redeemed redeemed =
        codes_.Redeem(nickname, value["code"].get<std::string>(), *secret);
    switch (redeemed.outcome) {
        case TransferCodes::Redeemed::Outcome::Moved:
            return {200, Json{{"nickname", redeemed.nickname}}.dump()};
        // A lock reported by the codes is answered like an empty client bucket, with the same 429
        // text and its own wait.
        case TransferCodes::Redeemed::Outcome::Locked:
            return TooManyAttempts(redeemed.retryAfter);
        case TransferCodes::Redeemed::Outcome::Refused:
            break;
    }
    return Error(403, kWrongCode);
}

}  // namespace qv::db
