/*
 * Tests the text form of preferences in memory, without touching a file. The first test writes a
 * large mixed set of entries, reads it back and compares each value, floats by their bits. The
 * second builds damaged copies, partly by cutting and joining pieces of a good one, and expects
 * Read to refuse each with an exact reason. Together they pin down the layout: a header line with
 * the version, one tab-separated line per entry, and an end line with the entry count and a
 * checksum.
 */
#include "platform/PrefFormat.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace qv {
namespace {

// Floats compare by bits so that -0.0 and NaN payloads count.
bool SameValue(const PrefValue& a, const PrefValue& b) {
    // The type counts too: an int 1 and a float 1.0 are different values. It also makes the
    // std::get on b below valid, since both hold the same alternative.
    if (a.index() != b.index()) return false;
    if (const auto* f = std::get_if<float>(&a))
        return std::bit_cast<uint32_t>(*f) == std::bit_cast<uint32_t>(std::get<float>(b));
    return a == b;
}

// Gives strings by length only, because the test data holds control characters and NUL bytes that
// would garble a failure message.
std::string Describe(const PrefValue& v) {
    std::ostringstream out;
    if (const auto* i = std::get_if<int32_t>(&v)) out << "int " << *i;
    if (const auto* f = std::get_if<float>(&v))
        out << "float bits 0x" << std::hex << std::bit_cast<uint32_t>(*f);
    if (const auto* s = std::get_if<std::string>(&v)) out << "string of " << s->size() << " bytes";
    return out.str();
}

TEST(PrefFormat, RoundTripKeepsOddBytesAndExactFloats) {
    std::string allBytes;
    for (int b = 0; b < 256; ++b) allBytes += static_cast<char>(b);
    // Strings that could be mistaken for the format's own syntax: tabs and newlines that separate
    // fields and lines, backslashes, and texts that look like an end line, an entry or the header.
    const std::vector<std::string> odd = {
        "",
        "line\nbreak",
        "tab\there",
        "back\\slash",
        "\\n",  // a literal backslash and n
        "\\x4",
        "crlf\r\n",
        std::string("nul\0byte", 8),
        "trailing backslash\\",
        "\xC3\xBC\xC3\xAF \xD0\xBA\xD0\xBB\xD1\x8E\xD1\x87 \xE9\x8D\xB5 \xF0\x9F\x8E\xB2",
        "end\t3\t00000000",
        "i\tfake\t1",
        "QVPREFS\t1",
        std::string(3000, 'k'),
        allBytes,
    };
    // 16777217 is 2^24 + 1, which a float cannot hold, so the literal is already rounded to
    // 16777216. The list also has the extremes, denormals, infinities and NaNs, where a decimal
    // text form could lose bits.
    const std::vector<float> floats = {
        0.0f,
        -0.0f,
        0.1f,
        1.0f / 3.0f,
        16777217.0f,
        std::numeric_limits<float>::denorm_min(),
        -std::numeric_limits<float>::denorm_min(),
        std::numeric_limits<float>::min(),
        std::numeric_limits<float>::max(),
        std::numeric_limits<float>::lowest(),
        std::numeric_limits<float>::epsilon(),
        std::numeric_limits<float>::infinity(),
        -std::numeric_limits<float>::infinity(),
        std::bit_cast<float>(uint32_t{0x7FC12345}),  // NaN with a payload
        std::bit_cast<float>(uint32_t{0xFF800001}),  // negative signalling NaN
    };

    std::vector<std::pair<std::string, PrefValue>> entries;
    for (std::size_t n = 0; n < odd.size(); ++n) {
        // Each odd string serves once as a key, with the next one as its value; the modulo pairs
        // the last key with the first string.
        entries.emplace_back(odd[n], odd[(n + 1) % odd.size()]);
        entries.emplace_back("value " + std::to_string(n), odd[n]);
    }
    for (std::size_t n = 0; n < floats.size(); ++n)
        entries.emplace_back("float " + std::to_string(n), floats[n]);
    uint32_t bits = 12345;
    for (int n = 0; n < 2000; ++n) {
        // A fixed seed with unsigned arithmetic that wraps at 2^32 gives the same bit patterns on
        // each run, so a failure can be repeated. The first step gives 87628868.
        bits = bits * 1664525u + 1013904223u;
        entries.emplace_back("random float " + std::to_string(n), std::bit_cast<float>(bits));
    }
    entries.emplace_back("int min", std::numeric_limits<int32_t>::min());
    entries.emplace_back("int max", std::numeric_limits<int32_t>::max());
    entries.emplace_back("minus one", -1);

    PrefMap read;
    // Read must replace the map's contents; if this key survived, the size comparison below would
    // be off by one.
    read.emplace("stale key from before the read", 1);
    std::string why;
    ASSERT_TRUE(PrefFormat::Read(PrefFormat::Write(entries), read, why)) << why;
    // The sizes can match only because the keys are distinct: 30 from the odd strings, 15 named
    // floats, 2000 random ones and 3 ints make 2048.
    ASSERT_EQ(read.size(), entries.size());
    for (const auto& [key, want] : entries) {
        const auto it = read.find(key);
        ASSERT_NE(it, read.end()) << "key of " << key.size() << " bytes";
        EXPECT_TRUE(SameValue(it->second, want))
            << "key of " << key.size() << " bytes: got " << Describe(it->second) << ", want "
            << Describe(want);
    }
}

// Every way a copy can be cut short, damaged or not ours is refused, with its reason; the
// last three carry a correct checksum, so only the parser can reject them.
TEST(PrefFormat, ReadRefusesAnythingButAWholeGoodCopy) {
    // The cases cut this text with rfind: the last "end" starts the end line, and the last tab
    // stands just before the checksum. Hex digits cannot contain "end", so the first search is
    // exact.
    const std::string good = PrefFormat::Write({{"Money", std::string("1500")}, {"v", 2}});
    struct Case {
        std::string name;
        std::string data;
        std::string why;
    } cases[] = {
        {"empty", "", "empty file"},
        {"no final newline", good.substr(0, good.size() - 1), "truncated, no final newline"},
        {"no end line", "QVPREFS\t1\ni\tv\t2\n", "truncated, no end line"},
        {"bad end line", "QVPREFS\t1\nend\tx\t00000000\n", "malformed end line"},
        {"flipped byte", "QVPREFS\t1\ni\tv\t3\n" + good.substr(good.rfind("end")),
         "checksum mismatch"},
        {"appended after the end line", good + "i\tv\t9\n", "truncated, no end line"},
        {"no header", "end\t0\t00000000\n", "no header"},
        {"wrong count",
         good.substr(0, good.rfind("end")) + "end\t3" + good.substr(good.rfind('\t')),
         "entry count mismatch"},
        {"wrong version", "QVPREFS\t99\nend\t0\t0b8e034f\n", "unsupported version 99"},
        {"bad entry after a good one", "QVPREFS\t1\ni\tgood\t1\ni\tbad\t1.5\nend\t2\t8f66a0f4\n",
         "bad entry on line 3"},
        {"duplicate key", "QVPREFS\t1\ni\tk\t1\ns\tk\tx\nend\t2\t974636e5\n",
         "duplicate key on line 3"},
    };
    PrefMap out;
    std::string why;
    // The undamaged text must pass first, or the refusals below would prove nothing.
    ASSERT_TRUE(PrefFormat::Read(good, out, why)) << why;
    for (const Case& c : cases) {
        // Cleared so that a reason left from the previous case cannot match by chance.
        why.clear();
        EXPECT_FALSE(PrefFormat::Read(c.data, out, why)) << c.name;
        EXPECT_EQ(why, c.why) << c.name;
    }
}

}  // namespace
}  // namespace qv
