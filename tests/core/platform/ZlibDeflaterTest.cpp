#include "platform/ZlibDeflater.h"

#include <gtest/gtest.h>

#include <string>

namespace qv {
namespace {

std::string Pack(const std::string& text) {
    std::string out;
    ZlibDeflater().Compress(text, [&out](bool ok, std::string packed) {
        ASSERT_TRUE(ok);
        out = std::move(packed);
    });
    return out;
}

bool Unpack(const std::string& packed, std::string& text, std::size_t most = 1 << 20) {
    bool result = false;
    ZlibDeflater().Expand(packed, most, [&](bool ok, std::string out) {
        result = ok;
        text = std::move(out);
    });
    return result;
}

TEST(ZlibDeflater, RefusesTooLargeCutShortAndTrailingBytes) {
    const std::string big(100000, 'x');
    const std::string packed = Pack(big);
    std::string out;
    EXPECT_TRUE(Unpack(packed, out, big.size()));
    EXPECT_EQ(out, big);
    EXPECT_FALSE(Unpack(packed, out, big.size() - 1));
    EXPECT_FALSE(Unpack(packed.substr(0, packed.size() - 3), out));
    EXPECT_FALSE(Unpack(packed + "x", out));
    EXPECT_FALSE(Unpack("not zlib at all", out));
}

}  // namespace
}  // namespace qv
