/*
 * Sends JSON requests through libcurl's multi interface and hands the answers to callbacks. Put,
 * Get and Post all go through Start, which adds a Transfer to open_ or, when it cannot begin,
 * queues the callback in failed_. Poll moves the open transfers on, gathers finished and failed
 * requests into one list and runs their callbacks last. Finished transfers also report to Outcome
 * whether the host answered; while it does not, Poll has Probe open a bare connection now and
 * then.
 */
#include "platform/net/CurlRestClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <mutex>
#include <utility>

#include "platform/InstallSecret.h"
#include "platform/PrefStore.h"

namespace qv {

struct CurlRestClient::Transfer {
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    Callback done;
    std::string answer;
    std::size_t limit = 0;
    bool tooBig = false;
    bool probe = false;  // a connection try: no request, no callback

    // The easy handle goes first because it still points at the header list. By then it must have
    // left the multi handle, which Poll and the client's destructor see to.
    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
        if (headers) curl_slist_free_all(headers);
    }
};

namespace {

void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::size_t Collect(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<CurlRestClient::Transfer*>(user);
    const std::size_t n = size * count;
    // Counted as bytes arrive, so it also holds for an answer that did not announce its length.
    // With a limit of 262144 and 262000 bytes held, a piece of 200 is refused whole.
    if (t->answer.size() + n > t->limit) {
        t->tooBig = true;
        return 0;  // ends the transfer with a write error
    }
    t->answer.append(data, n);
    return n;
}

bool LoopbackHost(std::string_view host) {
    if (host == "localhost" || host == "[::1]") return true;
    // 127.0.0.0/8 in dotted decimal.
    if (!host.starts_with("127.")) return false;
    int dots = 0;
    for (char c : host) {
        if (c == '.')
            ++dots;
        else if (c < '0' || c > '9')
            return false;
    }
    return dots == 3;
}

// What every transfer keeps to, a request or a bare connection: plain http or https only,
// certificates checked, no signals, and bounded waits.
void SetCommonOptions(CURL* e, const std::string& url, void* transfer, long connectMs,
                      long totalMs) {
    curl_easy_setopt(e, CURLOPT_URL, url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    // Without this curl may use signals for its time-outs, which does not go well with a program
    // of several threads.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, connectMs);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, totalMs);
    // Poll reads this pointer back to find the Transfer. It stays good while open_ grows, since
    // the vector holds unique_ptrs and the Transfer itself does not move.
    curl_easy_setopt(e, CURLOPT_PRIVATE, transfer);
}

}  // namespace

bool CurlRestClient::AllowedUrl(std::string_view url) {
    bool secure = false;
    if (url.starts_with("https://")) {
        secure = true;
        url.remove_prefix(8);
    } else if (url.starts_with("http://")) {
        url.remove_prefix(7);
    } else {
        return false;
    }
    const std::size_t end = url.find_first_of("/?#");
    const std::string_view authority = url.substr(0, end);
    if (authority.empty() || authority.find('@') != std::string_view::npos) return false;
    for (char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) return false;
    if (secure) return true;
    std::string_view host = authority;
    if (host.starts_with("[")) {
        // An IPv6 address has colons of its own, so the host ends at the bracket and only a port
        // may follow: "[::1]:8080" gives "[::1]".
        const std::size_t close = host.find(']');
        if (close == std::string_view::npos) return false;
        if (close + 1 < host.size() && host[close + 1] != ':') return false;
        host = host.substr(0, close + 1);
    } else if (const std::size_t colon = host.find(':'); colon != std::string_view::npos) {
        host = host.substr(0, colon);
    }
    return LoopbackHost(host);
}

CurlRestClient::CurlRestClient() {
    GlobalInit();
    multi_ = curl_multi_init();
}

CurlRestClient::~CurlRestClient() {
    auto* multi = static_cast<CURLM*>(multi_);
    // libcurl wants each easy handle out of the multi handle before it is cleaned up, and the
    // multi handle cleaned up last. Requests still open are dropped without their callbacks being
    // run.
    for (auto& t : open_)
        if (multi) curl_multi_remove_handle(multi, t->easy);
    open_.clear();
    if (multi) curl_multi_cleanup(multi);
}

std::size_t CurlRestClient::Open() const {
    return open_.size();
}

void CurlRestClient::Put(const std::string& path, const std::string& jsonBody, Callback done) {
    Start("PUT", path, &jsonBody, std::move(done));
}

void CurlRestClient::Get(const std::string& path, Callback done) {
    Start("GET", path, nullptr, std::move(done));
}

void CurlRestClient::Post(const std::string& path, const std::string& jsonBody, Callback done) {
    const std::string body = jsonBody.empty() ? std::string("{}") : jsonBody;
    Start("POST", path, &body, std::move(done));
}

void CurlRestClient::Fail(Callback done) {
    // Kept for Poll rather than run here, so a caller is never called back from inside its own
    // Put, Get or Post.
    failed_.push_back(std::move(done));
}

void CurlRestClient::Outcome(bool answered) {
    lastTry_ = std::chrono::steady_clock::now();
    if (answered == reachable_) return;
    // Set before the call, so a listener that asks Reachable() gets the new value.
    reachable_ = answered;
    if (onReachability) onReachability(answered);
}

void CurlRestClient::Probe() {
    auto* multi = static_cast<CURLM*>(multi_);
    const std::string& url = BaseAddress();
    // Set before the early returns, so a try that cannot start also waits out the interval instead
    // of being repeated at each Poll.
    lastTry_ = std::chrono::steady_clock::now();
    if (!multi || !AllowedUrl(url)) return;
    auto t = std::make_unique<Transfer>();
    t->probe = true;
    t->easy = curl_easy_init();
    if (!t->easy) return;
    CURL* e = t->easy;
    SetCommonOptions(e, url, t.get(), connectTimeoutMs, connectTimeoutMs);
    curl_easy_setopt(e, CURLOPT_CONNECT_ONLY, 1L);
    // Closed once made: a connection with no request on it would keep a server waiting.
    curl_easy_setopt(e, CURLOPT_FORBID_REUSE, 1L);
    if (curl_multi_add_handle(multi, e) != CURLM_OK) return;
    // Being in open_, the try counts towards maxOpen and keeps Poll from starting a second one
    // beside it.
    open_.push_back(std::move(t));
}

void CurlRestClient::Start(const char* method, const std::string& path, const std::string* body,
                           Callback done) {
    auto* multi = static_cast<CURLM*>(multi_);
    const std::string url = BaseAddress() + path;
    // Refused here, never sent: says nothing of the network.
    if (!multi || open_.size() >= maxOpen || !AllowedUrl(url)) return Fail(std::move(done));
    if (secret_.empty() && prefs_) secret_ = InstallSecret::Get(*prefs_);

    auto t = std::make_unique<Transfer>();
    t->done = std::move(done);
    t->limit = maxAnswerBytes;
    t->easy = curl_easy_init();
    if (!t->easy) return Fail(std::move(t->done));
    CURL* e = t->easy;
    SetCommonOptions(e, url, t.get(), connectTimeoutMs, totalTimeoutMs);
    // A followed redirect would take the request's headers to an address AllowedUrl has not
    // checked. A 3xx answer reaches the callback as it is, with ok false.
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxAnswerBytes));
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    t->headers = curl_slist_append(t->headers, "Accept: application/json");
    // No "100 continue" round trip before a small body.
    t->headers = curl_slist_append(t->headers, "Expect:");
    if (!secret_.empty())
        t->headers = curl_slist_append(
            t->headers, (std::string(InstallSecret::kHeader) + ": " + secret_).c_str());
    if (body) {
        t->headers = curl_slist_append(t->headers, "Content-Type: application/json");
        curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, method);
        // The size must be set before COPYPOSTFIELDS, which copies that many bytes at once; the
        // caller's body need not outlive this call.
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body->size()));
        curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, body->c_str());
    } else {
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    }
    // curl keeps only the pointer, so the Transfer owns the list until its handle is gone.
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
    if (curl_multi_add_handle(multi, e) != CURLM_OK) return Fail(std::move(t->done));
    open_.push_back(std::move(t));
}

void CurlRestClient::Poll() {
    // Requests made by the callbacks below complete in a later Poll: everything that is
    // finished now is gathered first.
    std::vector<std::pair<Callback, Response>> finished;
    for (Callback& done : failed_) finished.emplace_back(std::move(done), Response{});
    failed_.clear();

    auto* multi = static_cast<CURLM*>(multi_);
    // Tried only with nothing in flight, as an open request will tell by itself whether the host
    // answers.
    if (!reachable_ && open_.empty() &&
        std::chrono::steady_clock::now() - lastTry_ >= std::chrono::milliseconds(probeIntervalMs))
        Probe();
    if (multi && !open_.empty()) {
        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            Transfer* t = nullptr;
            curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
            long code = 0;
            curl_easy_getinfo(msg->easy_handle, CURLINFO_RESPONSE_CODE, &code);
            Response r;
            // A failed transfer keeps the default Response. A 404 is no failure here: it passes on
            // its status and body, with ok false.
            if (msg->data.result == CURLE_OK && !t->tooBig) {
                r.status = static_cast<int>(code);
                r.ok = code >= 200 && code < 300;
                r.body = std::move(t->answer);
            }
            // An answer too big still came from the host.
            Outcome(msg->data.result == CURLE_OK || t->tooBig ||
                    msg->data.result == CURLE_FILESIZE_EXCEEDED);
            // After this call msg is no longer valid, so its result has been read above. The erase
            // below then destroys a handle that is already out of the multi handle.
            curl_multi_remove_handle(multi, msg->easy_handle);
            // Looked up only after Outcome, whose listener may have started requests and so moved
            // the storage of open_.
            auto it = std::find_if(open_.begin(), open_.end(),
                                   [t](const auto& p) { return p.get() == t; });
            if (it == open_.end()) continue;
            finished.emplace_back(std::move((*it)->done), std::move(r));
            open_.erase(it);
        }
    }
    // Run once open_ and failed_ are settled, so a callback may start new requests. A connection
    // try has an empty callback and is passed over.
    for (auto& [done, response] : finished)
        if (done) done(response);
}

}  // namespace qv
