#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace qv {

// Compression in the zlib stream format (RFC 1950), the same bytes on every platform so that
// what one device packs another unpacks. The browser only does it asynchronously, so results
// come through a callback: at once on the desktop, in a later frame in the browser.
class Deflater {
  public:
    using Done = std::function<void(bool ok, std::string out)>;

    virtual ~Deflater() = default;
    virtual void Compress(std::string data, Done done) = 0;
    // Fails for a damaged stream and for one that would unpack to more than maxBytes.
    virtual void Expand(std::string packed, std::size_t maxBytes, Done done) = 0;
};

}  // namespace qv
