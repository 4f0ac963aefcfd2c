#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "JsonBody.h"
#include "NicknameSkeleton.h"
#include "PathRules.h"
#include "RateLimiter.h"
#include "RequestLog.h"

namespace qv::db {
namespace {

using namespace std::chrono_literals;

TEST(DbPathRules, DecodesEachSegmentOnceAndBoundsTheDepth) {
    auto p = PathRules::ParseTarget("/Users/A%2541%20b-Data-1.json?x=1");
    ASSERT_EQ(p.outcome, PathRules::Parsed::Outcome::Ok) << p.error;
    EXPECT_EQ(p.segments, (std::vector<std::string>{"Users", "A%41 b-Data-1"}));
    EXPECT_TRUE(PathRules::ParseTarget("/.json").segments.empty());
    EXPECT_EQ(PathRules::ParseTarget("/.json").outcome, PathRules::Parsed::Outcome::Ok);

    std::string deep;
    for (int i = 0; i < 32; ++i) deep += "/s";
    EXPECT_EQ(PathRules::ParseTarget(deep + ".json").outcome, PathRules::Parsed::Outcome::Ok);
    EXPECT_EQ(PathRules::ParseTarget(deep + "/s.json").outcome,
              PathRules::Parsed::Outcome::Invalid);
    EXPECT_EQ(PathRules::ParseTarget("/" + std::string(768, 'x') + ".json").outcome,
              PathRules::Parsed::Outcome::Ok);
    EXPECT_EQ(PathRules::ParseTarget("/a.json.txt").outcome, PathRules::Parsed::Outcome::NotJson);
    EXPECT_EQ(PathRules::ParseTarget("a.json").outcome, PathRules::Parsed::Outcome::NotJson);
}

TEST(DbPathRules, Utf8CheckRefusesOverlongsSurrogatesAndTruncation) {
    EXPECT_TRUE(PathRules::IsUtf8("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"));
    for (const char* bad :
         {"\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xC3", "\x80", "\xFF"})
        EXPECT_FALSE(PathRules::IsUtf8(bad)) << bad;
    EXPECT_EQ(PathRules::CodePoints("a\xC3\xA9\xF0\x9F\x98\x80"), 3u);
}

TEST(DbPathRules, ControlAndDirectionCharactersAreRefusedAnywhere) {
    struct Case {
        const char* what;
        std::string name;
        bool refused;
    };
    const Case cases[] = {
        {"C0", "a\x01b", true},
        {"DEL", "a\x7F", true},
        {"C1 next line", "a\xC2\x85", true},
        {"C1 first", "\xC2\x80x", true},
        {"right-to-left override", "\xE2\x80\xAEnna", true},
        {"left-to-right mark", "ann\xE2\x80\x8E", true},
        {"first strong isolate",
         "\xE2\x81\xA8"
         "ann",
         true},
        {"Arabic letter mark", "ann\xD8\x9C", true},
        {"no-break space", "ann\xC2\xA0", false},
        {"zero-width space", "an\xE2\x80\x8Bn", false},
        {"accented letter", "Jos\xC3\xA9", false},
        {"emoji", "\xF0\x9F\x98\x80", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(!PathRules::CheckName(c.name).empty(), c.refused) << c.what;
}

TEST(DbNicknameSkeleton, LookAlikesShareOneSkeleton) {
    const std::string ann = NicknameSkeleton::Of("ann");
    EXPECT_EQ(ann, "ann");
    const char* lookAlikes[] = {
        "Ann",
        "ANN",
        "\xD0\xB0nn",                            // Cyrillic a
        "ann\xE2\x80\x8B",                       // zero-width space
        "a\xE2\x80\x8Dnn",                       // zero-width joiner
        "ann ",                                  // trailing space
        "  ann",                                 // leading spaces
        "ann\xC2\xA0",                           // no-break space
        "\xEF\xBD\x81\xEF\xBD\x8E\xEF\xBD\x8E",  // fullwidth
        "\xE2\x80\xAE"
        "ann",  // right-to-left override
    };
    for (const char* name : lookAlikes) EXPECT_EQ(NicknameSkeleton::Of(name), ann) << name;
    // NFC and NFD spellings of one name.
    EXPECT_EQ(NicknameSkeleton::Of("Jos\xC3\xA9"), NicknameSkeleton::Of("Jose\xCC\x81"));
    for (const char* other : {"anna", "bnn", "an n", "Jose"})
        EXPECT_NE(NicknameSkeleton::Of(other), ann) << other;
    EXPECT_NE(NicknameSkeleton::Of("Jose"), NicknameSkeleton::Of("Jos\xC3\xA9"));
    // Spaces only stay a nickname of their own.
    EXPECT_EQ(NicknameSkeleton::Of("   "), "   ");
    EXPECT_NE(NicknameSkeleton::Of("  "), NicknameSkeleton::Of("   "));
    EXPECT_EQ(NicknameSkeleton::Of(""), "");
}

TEST(DbJsonBody, NormalisingDropsWhatIsNothing) {
    Json v = Json::parse(R"({"a":null,"b":{},"c":[],"d":{"e":null},"f":[1,{},null],"g":0})");
    ASSERT_TRUE(JsonBody::Normalize(v));
    EXPECT_EQ(v.dump(), R"({"f":[1,null,null],"g":0})");
    Json empty = Json::parse(R"({"a":{"b":[null,{}]}})");
    EXPECT_FALSE(JsonBody::Normalize(empty));
}

TEST(DbRateLimiter, RefillsAtTheRateAndSaysWhenToComeBack) {
    auto now = std::chrono::steady_clock::time_point{};
    RateLimiter limiter(2, 3, [&] { return now; });
    int retry = 0;
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(limiter.Take("10.0.0.1", retry));
    EXPECT_FALSE(limiter.Take("10.0.0.1", retry));
    EXPECT_EQ(retry, 1);
    EXPECT_TRUE(limiter.Take("10.0.0.2", retry));  // another client has its own bucket
    now += 500ms;
    EXPECT_TRUE(limiter.Take("10.0.0.1", retry));
    EXPECT_FALSE(limiter.Take("10.0.0.1", retry));
    now += 10s;  // never more than the burst
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(limiter.Take("10.0.0.1", retry));
    EXPECT_FALSE(limiter.Take("10.0.0.1", retry));

    RateLimiter slow(0.1, 1, [&] { return now; });
    EXPECT_TRUE(slow.Take("x", retry));
    EXPECT_FALSE(slow.Take("x", retry));
    EXPECT_EQ(retry, 10);
}

TEST(DbRateLimiter, CountsIpv6ClientsPerSlash64) {
    EXPECT_EQ(RateLimiter::ClientKey("2001:db8:1:2:aaaa::1"),
              RateLimiter::ClientKey("2001:db8:1:2:bbbb::2"));
    EXPECT_NE(RateLimiter::ClientKey("2001:db8:1:2::1"), RateLimiter::ClientKey("2001:db8:1:3::1"));
    EXPECT_EQ(RateLimiter::ClientKey("::ffff:10.0.0.1"), "::ffff:10.0.0.1");
    EXPECT_EQ(RateLimiter::ClientKey("10.0.0.1"), "10.0.0.1");
}

TEST(DbRequestLog, OneCleanLineWithoutTheQuery) {
    const auto when = std::chrono::system_clock::from_time_t(1798070400);  // 2026-12-24
    EXPECT_EQ(
        RequestLog::Line("PUT", "/Users/a b\x1b[2J-Data-1.json?auth=secret", 403, 1500us, when),
        "2026-12-24T00:00:00Z PUT /Users/a%20b%1B[2J-Data-1.json 403 1.50ms\n");
    const std::string line = RequestLog::Line("GET", "/" + std::string(500, 'x'), 200, 0us, when);
    EXPECT_LT(line.size(), 260u);
    EXPECT_NE(line.find("... 200 "), std::string::npos);
}

}  // namespace
}  // namespace qv::db
