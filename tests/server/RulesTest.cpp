#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "JsonBody.h"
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
