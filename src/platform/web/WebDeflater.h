#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/Deflater.h"

namespace qv {

// The browser's own zlib streams (CompressionStream "deflate"), which work only asynchronously:
// the page hands each result back between frames, and Poll (at the start of a frame) passes
// it on, so callbacks run in a frame as on every other platform.
class WebDeflater final : public Deflater {
  public:
    void Compress(std::string data, Done done) override;
    void Expand(std::string packed, std::size_t maxBytes, Done done) override;
    void Poll();

    // From the page: the result of request `id`.
    void Finished(int id, bool ok, std::string out);

  private:
    void Start(int mode, const std::string& data, std::size_t maxBytes, Done done);

    int next_ = 1;
    std::map<int, Done> waiting_;
    std::vector<std::pair<Done, std::pair<bool, std::string>>> ready_;
};

}  // namespace qv
