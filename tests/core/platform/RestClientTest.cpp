/*
 * Checks the percent-encoding of one path segment, byte by byte, against a table of expected
 * forms.
 */
#include "platform/RestClient.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(RestClientTest, PathSegmentsArePercentEncoded) {
    struct Case {
        const char* text;
        const char* encoded;
    };
    // "." and ".." are escaped because URL parsers take them as steps in the path; "..." has no
    // such meaning.
    const Case cases[] = {
        {"ann", "ann"},
        {"Az09-._~", "Az09-._~"},
        {"a b/c?d#e", "a%20b%2Fc%3Fd%23e"},
        {"100%", "100%25"},
        {"\xC3\x9Cml\xC3\xA4ut", "%C3%9Cml%C3%A4ut"},
        {"..", "%2E%2E"},
        {".", "%2E"},
        {"...", "..."},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RestClient::EncodePathSegment(c.text), c.encoded) << c.text;
}

}  // namespace
}  // namespace qv
