/*
 * Answers REST requests from memory. Put, Get and Post only queue a request through Send; Poll
 * later runs each one that was sent through Serve and hands the response to its callback. Serve
 * picks ServePrivate (and from there Redeem) for private places, ServePut for ordinary writes and
 * a plain tree lookup for reads. Ordinary data lives in one JSON tree, while owners, saves, codes
 * and locks sit in maps keyed by nickname. Whether a request gets through and which secret it
 * carries are fixed when it is queued, but the server's switches and clock are read when Poll
 * serves it.
 */
#include "platform/headless/FakeRestClient.h"

#include <cmath>
#include <optional>
#include <random>
#include <utility>

#include "JsonBody.h"
#include "PathRules.h"
#include "PrivatePaths.h"
#include "UserRecordRule.h"
#include "platform/InstallSecret.h"

namespace qv {

// The server's own JSON type: members keep the order they were stored in.
using Json = db::Json;

// Defined here so that the header needs no JSON type. The root stays an object even when nothing
// is stored.
struct FakeRestClient::Tree {
    Json root = Json::object();
};

namespace {

using db::PathRules;

// The segments of a path as the server parses it ("Users/a%20b-Data-1.json").
PathRules::Parsed Parse(const std::string& path) {
    std::string target(1, '/');
    target += path;
    return PathRules::ParseTarget(target);
}

// Walks down one object level per key. Null means a key is missing or a plain value stands in the
// way; no keys at all gives the root. The pointer leads into the tree, so it must not be kept
// across a Store.
const Json* Find(const Json& root, const std::vector<std::string>& keys) {
    const Json* at = &root;
    for (const std::string& k : keys) {
        if (!at->is_object()) return nullptr;
        auto it = at->find(k);
        if (it == at->end()) return nullptr;
        at = &*it;
    }
    return at;
}

// Deletes the value at `keys` and every object left empty above it.
void Erase(Json& node, const std::vector<std::string>& keys, std::size_t depth) {
    if (!node.is_object()) return;
    auto it = node.find(keys[depth]);
    if (it == node.end()) return;
    if (depth + 1 == keys.size()) {
        node.erase(it);
        return;
    }
    Erase(*it, keys, depth + 1);
    // Runs on the way back up: deleting a/b/c from {"a":{"b":{"c":1}}} removes c, then the empty
    // b, then the empty a. A sibling left at some level stops the pruning there.
    if (it->is_object() && it->empty()) node.erase(it);
}

void Store(Json& root, const std::vector<std::string>& keys, Json value) {
    // Null is never stored, it deletes. Erase reads keys[0] at once, so the empty path has to be
    // handled apart.
    if (value.is_null()) {
        if (keys.empty())
            root = Json::object();
        else
            Erase(root, keys, 0);
        return;
    }
    Json* at = &root;
    for (const std::string& k : keys) {
        if (!at->is_object()) *at = Json::object();  // a value in the way becomes a branch
        // A missing key is created here as null, and the next round turns it into an object.
        // Storing 1 at a/b over {"a":5} gives {"a":{"b":1}}.
        at = &(*at)[k];
    }
    *at = std::move(value);
    // With no keys the value has replaced the root itself; a plain value there is dropped for an
    // empty object.
    if (!root.is_object()) root = Json::object();
}

// The server refuses a write that would replace every player's records at once (the root, or
// "Users" whole). Its ownership code needs a hash library the rule library leaves out, so
// this one rule is restated here.
bool WholeTree(const std::vector<std::string>& path) {
    return path.empty() || (path.size() == 1 && path[0] == "Users");
}

std::string Compact(const Json& j) {
    // One line without indentation. Text that is not valid UTF-8 gets replacement characters,
    // where the default handler would throw.
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// 900 seconds, the same figure ServePrivate answers as "expiresIn"; the two have to change
// together.
constexpr double kCodeSeconds = 15 * 60;
constexpr double kRefillSeconds = 30;
constexpr double kBucket = 10;
constexpr int kMostFailures = 10;
constexpr double kLockSeconds = 15 * 60;
constexpr const char* kWrongCode = "This code is wrong or has expired";
constexpr const char* kNotOwner = "this nickname belongs to another install";

using db::PrivatePath;

FakeRestClient::Response Error(int status, const std::string& message) {
    return {false, status, Compact(Json{{"error", message}})};
}

FakeRestClient::Response TooMany(double seconds) {
    // Rounded up and at least 1: a wait of 15 s reads "1 minute", 61 s reads "2 minutes".
    const int minutes = std::max(1, static_cast<int>(std::ceil(seconds / 60.0)));
    return Error(429, "Too many attempts; try again in " + std::to_string(minutes) +
                          (minutes == 1 ? " minute" : " minutes"));
}

}  // namespace

FakeRestClient::FakeRestClient() : tree_(std::make_unique<Tree>()) {}
// Has to stand after Tree is complete, because destroying the unique_ptr deletes it.
FakeRestClient::~FakeRestClient() = default;

void FakeRestClient::Send(Request r, Callback done) {
    // Written down before anything can fail, so unreachable requests are listed too.
    requests.push_back(r);
    std::string secret;
    if (PrefStore* store = installStore ? installStore() : nullptr)
        secret = InstallSecret::Get(*store);
    // Without a base address there is no URL to send to.
    const bool sent = reachable && !serverDown && !BaseAddress().empty();
    // Reachability is settled now: bringing the network back before the next Poll does not rescue
    // this request.
    pending_.push_back({std::move(r), std::move(secret), sent, std::move(done)});
}

void FakeRestClient::Put(const std::string& path, const std::string& jsonBody, Callback done) {
    Send({"PUT", path, BaseAddress() + path, jsonBody}, std::move(done));
}

void FakeRestClient::Get(const std::string& path, Callback done) {
    Send({"GET", path, BaseAddress() + path, {}}, std::move(done));
}

void FakeRestClient::Post(const std::string& path, const std::string& jsonBody, Callback done) {
    Send({"POST", path, BaseAddress() + path, jsonBody.empty() ? std::string("{}") : jsonBody},
         std::move(done));
}

std::string FakeRestClient::StoredSave(const std::string& nickname) const {
    auto it = saves_.find(nickname);
    return it == saves_.end() ? std::string("null") : it->second;
}

std::string FakeRestClient::IssuedCode(const std::string& nickname) const {
    auto it = codes_.find(nickname);
    // Expiry is not checked: a code stays here until it is replaced, redeemed or spent by
    // failures.
    return it == codes_.end() ? std::string() : it->second.code;
}

bool FakeRestClient::Owns(const std::string& nickname, const std::string& secret) const {
    auto owner = owners_.find(nickname);
    // A nickname without an owner belongs to nobody, so its private places are refused to every
    // install.
    return InstallSecret::WellFormed(secret) && owner != owners_.end() && owner->second == secret;
}

void FakeRestClient::Poll() {
    // Requests made by the callbacks below wait for the next Poll.
    std::vector<InFlight> completing;
    // The swap also keeps the loop valid while callbacks queue more. DropPending called from a
    // callback no longer reaches the requests being completed here.
    completing.swap(pending_);
    for (InFlight& p : completing) {
        Response response;
        if (p.sent) {
            response = Serve(p);
            // Served first, so the write has taken effect; the caller sees the same empty response
            // as for a request that was never sent.
            if (dropWriteAnswers && p.request.method == "PUT") response = Response{};
        }
        if (p.done) p.done(response);
    }
}

bool FakeRestClient::Seed(const std::string& path, const std::string& json) {
    const auto parsed = Parse(path);
    if (parsed.outcome != PathRules::Parsed::Outcome::Ok) return false;
    Json value = Json::parse(json, nullptr, false);
    if (value.is_discarded()) return false;
    // Leaves an existing owner in place.
    if (auto nickname = db::UserRecordRule::Nickname(parsed.segments))
        owners_.try_emplace(*nickname, kOtherInstall);
    db::JsonBody::Normalize(value);
    Store(tree_->root, parsed.segments, std::move(value));
    return true;
}

std::string FakeRestClient::Stored(const std::string& path) const {
    const auto parsed = Parse(path);
    const Json* j = parsed.outcome == PathRules::Parsed::Outcome::Ok
                        ? Find(tree_->root, parsed.segments)
                        : nullptr;
    return j ? Compact(*j) : "null";
}

std::string FakeRestClient::Dump() const {
    return Compact(tree_->root);
}

FakeRestClient::Response FakeRestClient::Serve(const InFlight& p) {
    // Comes before any parsing, so even a path that would be refused gets this status.
    if (serverError != 0) return {false, serverError, {}};
    const auto parsed = Parse(p.request.path);
    if (parsed.outcome == PathRules::Parsed::Outcome::NotJson) return {false, 404, {}};
    if (parsed.outcome != PathRules::Parsed::Outcome::Ok) return {false, 400, {}};
    const PrivatePath where = db::ClassifyPrivate(parsed.segments);
    // Only a POST redeems at "Transfer"; other methods find the ordinary tree there.
    const bool redeem = where.kind == PrivatePath::Kind::TransferRedeem;
    if (where.kind != PrivatePath::Kind::Public && (!redeem || p.request.method == "POST"))
        return ServePrivate(p, where);
    if (p.request.method == "POST") return {false, 405, {}};
    if (p.request.method == "PUT") return ServePut(p);
    const Json* j = Find(tree_->root, parsed.segments);
    // A place with nothing in it is a success with the body null, not a 404.
    return {true, 200, j ? Compact(*j) : std::string("null")};
}

// The server's private rules: what each place takes, then who asks, then what is sent.
FakeRestClient::Response FakeRestClient::ServePrivate(const InFlight& p, const PrivatePath& where) {
    using Kind = PrivatePath::Kind;
    const std::string& method = p.request.method;
    if (method == "POST") {
        if (where.kind == Kind::TransferRedeem) return Redeem(p);
        if (where.kind != Kind::TransferAsk) return {false, 405, {}};
        if (writeLimited) return {false, 429, {}};
        if (!Owns(where.nickname, p.secret)) return Error(403, kNotOwner);
        const Json body = Json::parse(p.request.body, nullptr, false);
        // Empty text does not parse as JSON, so it has to be let through before the parse result
        // is looked at.
        if (!p.request.body.empty() && (body.is_discarded() || !body.is_object() || !body.empty()))
            return Error(400, "asking for a transfer code takes no body, or {}");
        std::random_device random;
        // Both bounds are inclusive, hence the - 1.
        std::uniform_int_distribution<std::size_t> pick(0, db::kTransferAlphabet.size() - 1);
        std::string code;
        for (std::size_t i = 0; i < db::kTransferCodeLength; ++i)
            code += db::kTransferAlphabet[pick(random)];
        // Asking again replaces the code before.
        codes_[where.nickname] = {code, Now() + kCodeSeconds};
        return {true, 200, Compact(Json{{"code", code}, {"expiresIn", 900}})};
    }
    // Only GET and PUT come this far, and only a save goes on below; each other place has its own
    // refusal.
    switch (where.kind) {
        case Kind::Save:
            break;
        case Kind::TransferAsk:
            return {false, 405, {}};
        case Kind::PrivateRoot:
            return {false, 403, {}};
        default:
            return {false, 404, {}};
    }
    if (method == "PUT" && writeLimited) return {false, 429, {}};
    // Reading a save needs ownership just as writing does.
    if (!Owns(where.nickname, p.secret)) return Error(403, kNotOwner);
    if (method == "GET") return {true, 200, StoredSave(where.nickname)};
    if (p.request.body.size() > db::kMaxSaveBody)
        return Error(413, "a private save is at most 64 KiB");
    if (auto why = db::CheckSaveBody(p.request.body); !why.empty()) return Error(400, why);
    // The new save replaces the old one whole, and the answer is the text as stored.
    saves_[where.nickname] = Compact(Json::parse(p.request.body));
    return {true, 200, saves_[where.nickname]};
}

FakeRestClient::Response FakeRestClient::Redeem(const InFlight& p) {
    // Every attempt counts, whatever it holds.
    const double now = Now();
    // Refills by the time passed, up to the full bucket; a clock that went back adds nothing. With
    // 0 tokens left, 45 s later there are 45 / 30 = 1.5: this attempt takes one, and the next must
    // wait (1 - 0.5) * 30 = 15 s.
    tokens_ = std::min(kBucket, tokens_ + std::max(0.0, now - tokensAt_) / kRefillSeconds);
    tokensAt_ = now;
    // A refusal here spends no token, while every later refusal has already cost one.
    if (tokens_ < 1.0) return TooMany((1.0 - tokens_) * kRefillSeconds);
    tokens_ -= 1.0;
    if (!InstallSecret::WellFormed(p.secret)) return Error(400, "A transfer needs the install");
    const Json body = Json::parse(p.request.body, nullptr, false);
    if (body.is_discarded() || !body.is_object() || body.size() != 2 ||
        !body.contains("nickname") || !body.contains("code") || !body["nickname"].is_string() ||
        !body["code"].is_string())
        return Error(400, "a transfer takes {\"nickname\": \"...\", \"code\": \"...\"}");
    const std::string nickname = body["nickname"].get<std::string>();
    // Creates an entry for any nickname tried, known or not.
    Lock& lock = locks_[nickname];
    // Attempts during a lock are not counted as failures, so they do not lengthen it.
    if (lock.until > now) return TooMany(lock.until - now);
    auto issued = codes_.find(nickname);
    const std::string typed = db::NormaliseTransferCode(body["code"].get<std::string>());
    // A nickname without a code, a wrong code and an expired one all get the same answer. A code
    // issued at 100 s expires at 1000 s and is already refused at exactly 1000.
    if (issued == codes_.end() || typed.empty() || typed != issued->second.code ||
        issued->second.expires <= now) {
        if (++lock.failures >= kMostFailures) {
            // The tenth failure still answers 403; the 429 starts with the next attempt. The count
            // restarts at 0, so ten more failures are needed after the lock ends.
            lock = {0, now + kLockSeconds};
            if (issued != codes_.end()) codes_.erase(issued);
        }
        return Error(403, kWrongCode);
    }
    codes_.erase(issued);
    locks_.erase(nickname);
    // The save stays under the nickname, so the new install can read it at once and the former
    // owner gets 403.
    owners_[nickname] = p.secret;
    return {true, 200, Compact(Json{{"nickname", nickname}})};
}

// The server's order: the write limit, the path, the scope, the body and its records, then
// the nickname's owner.
FakeRestClient::Response FakeRestClient::ServePut(const InFlight& p) {
    if (writeLimited) return {false, 429, {}};
    const auto parsed = Parse(p.request.path);
    if (parsed.outcome == PathRules::Parsed::Outcome::NotJson) return {false, 404, {}};
    if (parsed.outcome != PathRules::Parsed::Outcome::Ok) return {false, 400, {}};
    const std::vector<std::string>& path = parsed.segments;
    // A request without a secret may go on; only a malformed one is refused here.
    if (!p.secret.empty() && !InstallSecret::WellFormed(p.secret)) return {false, 400, {}};
    if (WholeTree(path)) return {false, 403, {}};
    db::JsonBody::Parsed body = db::JsonBody::Parse(p.request.body);
    if (!body.ok || !db::UserRecordRule::CheckWrite(path, body.value).empty())
        return {false, 400, {}};
    // A value that Normalize turns down is stored as null, which deletes what was at the path.
    if (!db::JsonBody::Normalize(body.value)) body.value = nullptr;
    if (auto nickname = db::UserRecordRule::Nickname(path)) {
        auto owner = owners_.find(*nickname);
        // The first write with a secret claims the nickname, and only after its body passed the
        // checks. A write without one leaves a free nickname unclaimed but is refused for an owned
        // one. Deleting a record does not release its owner.
        if (owner == owners_.end() && !p.secret.empty())
            owner = owners_.emplace(*nickname, p.secret).first;
        if (owner != owners_.end() && owner->second != p.secret) return {false, 403, {}};
    }
    // Taken before the value is moved into the tree.
    std::string echo = Compact(body.value);
    Store(tree_->root, path, std::move(body.value));
    return {true, 200, std::move(echo)};
}

}  // namespace qv
