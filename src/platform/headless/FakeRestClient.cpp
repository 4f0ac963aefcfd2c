#include "platform/headless/FakeRestClient.h"

#include <optional>
#include <utility>

#include "JsonBody.h"
#include "PathRules.h"
#include "UserRecordRule.h"
#include "platform/InstallSecret.h"

namespace qv {

// The server's own JSON type: members keep the order they were stored in.
using Json = db::Json;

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
    if (it->is_object() && it->empty()) node.erase(it);
}

void Store(Json& root, const std::vector<std::string>& keys, Json value) {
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
        at = &(*at)[k];
    }
    *at = std::move(value);
    if (!root.is_object()) root = Json::object();
}

// The server refuses a write that would replace every player's records at once (the root, or
// "Users" whole). Its ownership code needs a hash library the rule library leaves out, so
// this one rule is restated here.
bool WholeTree(const std::vector<std::string>& path) {
    return path.empty() || (path.size() == 1 && path[0] == "Users");
}

std::string Compact(const Json& j) {
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace

FakeRestClient::FakeRestClient() : tree_(std::make_unique<Tree>()) {}
FakeRestClient::~FakeRestClient() = default;

void FakeRestClient::Send(Request r, Callback done) {
    requests.push_back(r);
    std::string secret;
    if (PrefStore* store = installStore ? installStore() : nullptr)
        secret = InstallSecret::Get(*store);
    // Without a base address there is no URL to send to.
    const bool sent = reachable && !serverDown && !BaseAddress().empty();
    pending_.push_back({std::move(r), std::move(secret), sent, std::move(done)});
}

void FakeRestClient::Put(const std::string& path, const std::string& jsonBody, Callback done) {
    Send({"PUT", path, BaseAddress() + path, jsonBody}, std::move(done));
}

void FakeRestClient::Get(const std::string& path, Callback done) {
    Send({"GET", path, BaseAddress() + path, {}}, std::move(done));
}

void FakeRestClient::Poll() {
    // Requests made by the callbacks below wait for the next Poll.
    std::vector<InFlight> completing;
    completing.swap(pending_);
    for (InFlight& p : completing) {
        Response response;
        if (p.sent) {
            response = Serve(p);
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
    if (serverError != 0) return {false, serverError, {}};
    if (p.request.method == "PUT") return ServePut(p);
    const auto parsed = Parse(p.request.path);
    if (parsed.outcome == PathRules::Parsed::Outcome::NotJson) return {false, 404, {}};
    if (parsed.outcome != PathRules::Parsed::Outcome::Ok) return {false, 400, {}};
    const Json* j = Find(tree_->root, parsed.segments);
    return {true, 200, j ? Compact(*j) : std::string("null")};
}

// The server's order: the write limit, the path, the scope, the body and its records, then
// the nickname's owner.
FakeRestClient::Response FakeRestClient::ServePut(const InFlight& p) {
    if (writeLimited) return {false, 429, {}};
    const auto parsed = Parse(p.request.path);
    if (parsed.outcome == PathRules::Parsed::Outcome::NotJson) return {false, 404, {}};
    if (parsed.outcome != PathRules::Parsed::Outcome::Ok) return {false, 400, {}};
    const std::vector<std::string>& path = parsed.segments;
    if (!p.secret.empty() && !InstallSecret::WellFormed(p.secret)) return {false, 400, {}};
    if (WholeTree(path)) return {false, 403, {}};
    db::JsonBody::Parsed body = db::JsonBody::Parse(p.request.body);
    if (!body.ok || !db::UserRecordRule::CheckWrite(path, body.value).empty())
        return {false, 400, {}};
    if (!db::JsonBody::Normalize(body.value)) body.value = nullptr;
    if (auto nickname = db::UserRecordRule::Nickname(path)) {
        auto owner = owners_.find(*nickname);
        if (owner == owners_.end() && !p.secret.empty())
            owner = owners_.emplace(*nickname, p.secret).first;
        if (owner != owners_.end() && owner->second != p.secret) return {false, 403, {}};
    }
    std::string echo = Compact(body.value);
    Store(tree_->root, path, std::move(body.value));
    return {true, 200, std::move(echo)};
}

}  // namespace qv
