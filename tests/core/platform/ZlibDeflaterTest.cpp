/*
 * Checks that unpacking accepts only one whole zlib stream whose output fits the limit.
 */
#include "platform/ZlibDeflater.h"

#include <gtest/gtest.h>

#include <string>

#include "support/ZlibPack.h"

namespace qv {
namespace {

using testing::Pack;
using testing::Unpack;

TEST(ZlibDeflater, RefusesTooLargeCutShortAndTrailingBytes) {
    const std::string big(100000, 'x');
    const std::string packed = Pack(big);
    std::string out;
    EXPECT_TRUE(Unpack(packed, out, big.size()));
    EXPECT_EQ(out, big);
    EXPECT_FALSE(Unpack(packed, out, big.size() - 1));
    // A zlib stream ends in a four-byte checksum, so this cut leaves the data whole but its check
    // incomplete.
    EXPECT_FALSE(Unpack(packed.substr(0, packed.size() - 3), out));
    EXPECT_FALSE(Unpack(packed + "x", out));
    EXPECT_FALSE(Unpack("not zlib at all", out));
}

}  // namespace
}  // namespace qv
