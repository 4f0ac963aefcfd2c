/*
 * Sends REST requests through emscripten's fetch and turns their completions into callbacks run by
 * Poll. Send builds a heap Request that owns the strings the fetch points into and lists it as
 * pending. Finish, reached on success and on error alike, copies the answer out, moves the
 * callback to the done list and frees the Request. Poll then empties that list.
 */
#include "platform/web/WebRestClient.h"

#include <emscripten/fetch.h>

#include <algorithm>
#include <cstring>

#include "platform/InstallSecret.h"

extern "C" void qv_web_wake();

namespace qv {

struct WebRestClient::Request {
    WebRestClient* client;
    Callback done;
    std::string body;  // kept until the request is over
    std::vector<std::string> headerText;
    std::vector<const char*> headers;
};

void Finish(WebRestClient::Request* r, emscripten_fetch_t* fetch) {
    RestResponse response;
    response.status = fetch->status;
    response.ok = fetch->status >= 200 && fetch->status < 300;
    // Copied now because closing the fetch below frees its data.
    if (fetch->data && fetch->numBytes > 0)
        response.body.assign(fetch->data, static_cast<std::size_t>(fetch->numBytes));
    emscripten_fetch_close(fetch);
    // Null once the client is destroyed: the answer is dropped, but the fetch is still closed and
    // the Request still freed.
    if (WebRestClient* client = r->client) {
        std::erase(client->pending_, r);
        client->done_.emplace_back(std::move(r->done), std::move(response));
    }
    delete r;
    qv_web_wake();  // a sleeping loop hands the answer over now
}

namespace {
void OnDone(emscripten_fetch_t* fetch) {
    Finish(static_cast<WebRestClient::Request*>(fetch->userData), fetch);
}
}  // namespace

WebRestClient::~WebRestClient() {
    // Requests still under way complete into nothing.
    for (Request* r : pending_) r->client = nullptr;
}

void WebRestClient::SetHeader(std::string name, std::string value) {
    // A name set again gets the new value instead of a second header; names match byte for byte.
    for (auto& [n, v] : headers_)
        if (n == name) {
            v = std::move(value);
            return;
        }
    headers_.emplace_back(std::move(name), std::move(value));
}

void WebRestClient::Put(const std::string& path, const std::string& jsonBody, Callback done) {
    Send("PUT", path, &jsonBody, std::move(done));
}

void WebRestClient::Get(const std::string& path, Callback done) {
    Send("GET", path, nullptr, std::move(done));
}

void WebRestClient::Post(const std::string& path, const std::string& jsonBody, Callback done) {
    // An empty body goes out as an empty JSON object; Put sends its body unchanged.
    const std::string body = jsonBody.empty() ? std::string("{}") : jsonBody;
    Send("POST", path, &body, std::move(done));
}

void WebRestClient::Send(const char* method, const std::string& path, const std::string* body,
                         Callback done) {
    auto* r = new Request{this, std::move(done), body ? *body : std::string(), {}, {}};
    if (body) r->headerText.insert(r->headerText.end(), {"Content-Type", "application/json"});
    for (const auto& [n, v] : headers_) r->headerText.insert(r->headerText.end(), {n, v});
    // Fetched once and then kept in secret_. Without a preference store the request goes out
    // without this header.
    if (secret_.empty() && prefs_) secret_ = InstallSecret::Get(*prefs_);
    if (!secret_.empty())
        r->headerText.insert(r->headerText.end(), {std::string(InstallSecret::kHeader), secret_});
    // These pointers reach into headerText, so they are taken only after its last insert: growth
    // would move the strings. The list alternates name and value and ends with a null.
    for (const std::string& h : r->headerText) r->headers.push_back(h.c_str());
    r->headers.push_back(nullptr);

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    // The init call zeroed the buffer, so leaving its last byte alone keeps the method terminated.
    std::strncpy(attr.requestMethod, method, sizeof attr.requestMethod - 1);
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.requestHeaders = r->headers.data();
    if (body) {
        attr.requestData = r->body.data();
        attr.requestDataSize = r->body.size();
    }
    attr.userData = r;
    attr.onsuccess = OnDone;
    attr.onerror = OnDone;
    pending_.push_back(r);
    const std::string url = BaseAddress() + path;
    emscripten_fetch(&attr, url.c_str());
}

void WebRestClient::Poll() {
    // Requests made by these callbacks complete in a later Poll.
    std::vector<std::pair<Callback, RestResponse>> ready;
    // Swapped out first, so a callback can send or finish requests without disturbing this loop.
    ready.swap(done_);
    for (auto& [done, response] : ready)
        if (done) done(response);
}

}  // namespace qv
