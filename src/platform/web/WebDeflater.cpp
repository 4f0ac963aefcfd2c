/*
 * Parks the callback of each request under a fresh id and passes the bytes to the page with that
 * id. Finished moves the callback and its result to a ready list, and Poll runs it from there.
 */
#include "platform/web/WebDeflater.h"

extern "C" void qv_deflate(int id, int mode, const char* data, int length, int maxBytes);

namespace qv {

void WebDeflater::Start(int mode, const std::string& data, std::size_t maxBytes, Done done) {
    const int id = next_++;
    // Parked before the page is called, so an answer finds its callback however soon it comes.
    waiting_.emplace(id, std::move(done));
    qv_deflate(id, mode, data.data(), static_cast<int>(data.size()), static_cast<int>(maxBytes));
}

void WebDeflater::Compress(std::string data, Done done) {
    Start(0, data, 0, std::move(done));
}

void WebDeflater::Expand(std::string packed, std::size_t maxBytes, Done done) {
    Start(1, packed, maxBytes, std::move(done));
}

void WebDeflater::Finished(int id, bool ok, std::string out) {
    auto it = waiting_.find(id);
    if (it == waiting_.end()) return;
    ready_.emplace_back(std::move(it->second), std::make_pair(ok, std::move(out)));
    waiting_.erase(it);
}

void WebDeflater::Poll() {
    std::vector<std::pair<Done, std::pair<bool, std::string>>> ready;
    // Callbacks may start new requests; swapping first keeps the list being walked unchanged.
    ready.swap(ready_);
    for (auto& [done, result] : ready)
        if (done) done(result.first, std::move(result.second));
}

}  // namespace qv
