#pragma once

#include "platform/Deflater.h"

namespace qv {

// zlib itself: done before the call returns.
class ZlibDeflater final : public Deflater {
  public:
    void Compress(std::string data, Done done) override;
    void Expand(std::string packed, std::size_t maxBytes, Done done) override;
};

}  // namespace qv
