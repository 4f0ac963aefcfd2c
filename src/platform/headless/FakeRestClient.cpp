#include "platform/headless/FakeRestClient.h"

#include <nlohmann/json.hpp>

#include <utility>

namespace qv {

namespace {

bool EndsWith(const std::string& s, std::string_view suffix) {
    return s.size() >= suffix.size() &&
           s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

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

FakeRestClient::Response FakeRestClient::Serve(const Request& request) {
    if (serverError != 0) return {false, serverError, {}};
    // The database keeps values only at ".json" paths and only valid JSON.
    if (!EndsWith(request.path, ".json")) return {false, 404, {}};
    if (request.method == "PUT") {
        if (!nlohmann::json::accept(request.body)) return {false, 400, {}};
        documents[request.path] = request.body;
        return {true, 200, request.body};
    }
    const auto it = documents.find(request.path);
    return {true, 200, it == documents.end() ? std::string("null") : it->second};
}

}  // namespace qv
