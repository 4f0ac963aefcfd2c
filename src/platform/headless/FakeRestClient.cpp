#include "platform/headless/FakeRestClient.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <utility>

namespace qv {

// Members keep the order they were stored in, as the server's stored text does.
using Json = nlohmann::ordered_json;

struct FakeRestClient::Tree {
    Json root = Json::object();
};

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<std::string> Decode(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '%') {
            out += s[i];
            continue;
        }
        const int hi = i + 1 < s.size() ? HexDigit(s[i + 1]) : -1;
        const int lo = i + 2 < s.size() ? HexDigit(s[i + 2]) : -1;
        if (hi < 0 || lo < 0) return std::nullopt;
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    return out;
}

// The keys from the root to the place a ".json" path names; nothing for a path the server
// would not take (no ".json", an empty segment, a broken escape).
std::optional<std::vector<std::string>> Keys(std::string_view path) {
    constexpr std::string_view kEnding = ".json";
    if (path.size() < kEnding.size() || !path.ends_with(kEnding)) return std::nullopt;
    path.remove_suffix(kEnding.size());
    std::vector<std::string> keys;
    if (path.empty()) return keys;
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = path.find('/', start);
        const std::string_view seg = path.substr(start, slash - start);
        auto key = Decode(seg);
        if (seg.empty() || !key) return std::nullopt;
        keys.push_back(std::move(*key));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return keys;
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

std::string Compact(const Json& j) {
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace

FakeRestClient::FakeRestClient() : tree_(std::make_unique<Tree>()) {}
FakeRestClient::~FakeRestClient() = default;

void FakeRestClient::Put(const std::string& path, const std::string& jsonBody, Callback done) {
    Request r{"PUT", path, BaseAddress() + path, jsonBody};
    requests.push_back(r);
    pending_.push_back({std::move(r), reachable, std::move(done)});
}

void FakeRestClient::Get(const std::string& path, Callback done) {
    Request r{"GET", path, BaseAddress() + path, {}};
    requests.push_back(r);
    pending_.push_back({std::move(r), reachable, std::move(done)});
}

void FakeRestClient::Poll() {
    // Requests made by the callbacks below wait for the next Poll.
    std::vector<InFlight> completing;
    completing.swap(pending_);
    for (InFlight& p : completing) {
        const Response response = p.sent ? Serve(p.request) : Response{false, 0, {}};
        if (p.done) p.done(response);
    }
}

bool FakeRestClient::Seed(const std::string& path, const std::string& json) {
    const auto keys = Keys(path);
    if (!keys) return false;
    Json value = Json::parse(json, nullptr, false);
    if (value.is_discarded()) return false;
    Store(tree_->root, *keys, std::move(value));
    return true;
}

std::string FakeRestClient::Stored(const std::string& path) const {
    const auto keys = Keys(path);
    const Json* j = keys ? Find(tree_->root, *keys) : nullptr;
    return j ? Compact(*j) : "null";
}

std::string FakeRestClient::Dump() const {
    return Compact(tree_->root);
}

FakeRestClient::Response FakeRestClient::Serve(const Request& request) {
    if (serverError != 0) return {false, serverError, {}};
    const auto keys = Keys(request.path);
    if (!keys) return {false, 404, {}};
    if (request.method == "PUT") {
        Json value = Json::parse(request.body, nullptr, false);
        if (value.is_discarded()) return {false, 400, {}};
        std::string echo = Compact(value);
        Store(tree_->root, *keys, std::move(value));
        return {true, 200, std::move(echo)};
    }
    const Json* j = Find(tree_->root, *keys);
    return {true, 200, j ? Compact(*j) : std::string("null")};
}

}  // namespace qv
