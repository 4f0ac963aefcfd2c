#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/HexText.h"

namespace qv {

struct RestResponse {
    bool ok = false;  // a 2xx answer arrived
    int status = 0;   // HTTP status; 0 when no answer arrived at all
    std::string body;
};

// JSON over REST against the profile database. Paths are appended to the base address
// ("https://host/db/" + "Users/a-Data-1.json"). Requests run in the background; their
// callbacks are only ever called from Poll(), which the engine calls once a frame on the game
// thread. Every request gets exactly one callback, failures included. Put, Get, Post and Poll
// are for the game thread only.
class RestClient {
  public:
    using Response = RestResponse;
    using Callback = std::function<void(const Response&)>;

    virtual ~RestClient() = default;

    void SetBaseAddress(std::string base) { baseAddress_ = std::move(base); }
    const std::string& BaseAddress() const { return baseAddress_; }
    // The database the platform was deployed with (a web page names its own); empty when it
    // names none. The game takes it in preference to its built-in setting.
    void SetDeployedAddress(std::string base) { deployedAddress_ = std::move(base); }
    const std::string& DeployedAddress() const { return deployedAddress_; }

    // PUT replaces the JSON value stored at the path.
    virtual void Put(const std::string& path, const std::string& jsonBody, Callback done = {}) = 0;
    // GET answers the stored JSON value, or the literal null when nothing is stored there.
    virtual void Get(const std::string& path, Callback done) = 0;
    // POST asks the database to act (hand out or take a transfer code); an empty body is sent
    // as "{}".
    virtual void Post(const std::string& path, const std::string& jsonBody, Callback done) = 0;
    // Calls the callbacks of requests that have completed. Requests made by those callbacks
    // complete in a later Poll.
    virtual void Poll() = 0;

    // Percent-encodes a text so that it stays one path segment: unreserved characters
    // (letters, digits, "-", ".", "_", "~") are kept, every other byte becomes %XX. "." and
    // ".." are encoded too, since a server would read them as steps up the path.
    static std::string EncodePathSegment(std::string_view text) {
        if (text == ".") return "%2E";
        if (text == "..") return "%2E%2E";
        std::string out;
        out.reserve(text.size());
        for (unsigned char c : text) {
            const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                                    (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' ||
                                    c == '~';
            if (unreserved) {
                out += static_cast<char>(c);
            } else {
                out += '%';
                AppendHexByte(out, c, true);
            }
        }
        return out;
    }

  private:
    std::string baseAddress_;
    std::string deployedAddress_;
};

}  // namespace qv
