#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <utility>

#include "platform/ZlibDeflater.h"

namespace qv::testing {

// The deflater's answers, taken at once: its callbacks run before it returns here.
inline std::string Pack(const std::string& text) {
    std::string out;
    ZlibDeflater().Compress(text, [&out](bool ok, std::string packed) {
        ASSERT_TRUE(ok);
        out = std::move(packed);
    });
    return out;
}

inline bool Unpack(const std::string& packed, std::string& text, std::size_t most = 1 << 20) {
    bool result = false;
    ZlibDeflater().Expand(packed, most, [&](bool ok, std::string out) {
        result = ok;
        text = std::move(out);
    });
    return result;
}

}  // namespace qv::testing
