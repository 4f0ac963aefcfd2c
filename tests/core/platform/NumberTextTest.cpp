/*
 * Pins down the exact rules for turning text into numbers and numbers into text. The parsers
 * accept plain decimal text with outer white space, and on anything else return false and leave
 * the output as it was. The formatters cover plain, grouped, fixed-decimal and seven-digit forms,
 * with their rounding, signs and special values. Most tests are tables of independent cases, so a
 * new rule usually means a new row; the last test joins both halves by parsing formatted text
 * again.
 */
#include "platform/NumberText.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace qv {
namespace {

// The two ends of the range are not symmetric: the magnitude of kMin64 is one more than kMax64, so
// code that simply negates a negative value overflows on it.
constexpr std::int64_t kMin64 = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMax64 = std::numeric_limits<std::int64_t>::max();

TEST(NumberTextParse, Int32AcceptsDecimalWithSignAndSurroundingSpace) {
    // The minimum is written as -2147483647 - 1 because 2147483648 alone does not fit a 32-bit
    // int, and the minus sign is applied only afterwards.
    const struct {
        const char* text;
        std::int32_t value;
    } cases[] = {
        {"0", 0},
        {"42", 42},
        {"-42", -42},
        {"+42", 42},
        {"007", 7},
        {"55\r", 55},  // table lines written with CRLF
        {" \t-3 \r\n", -3},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
    };
    for (const auto& c : cases) {
        // No row expects 99, so a parser that returned true without writing its result would be
        // caught.
        std::int32_t out = 99;
        EXPECT_TRUE(ParseInt32(c.text, out)) << c.text;
        EXPECT_EQ(out, c.value) << c.text;
    }
}

TEST(NumberTextParse, Int32RejectsAnythingElseAndLeavesOutputAlone) {
    // Covers one step past each end of the range, fractions, separators, letters before or after
    // digits, lone or doubled signs, inner spaces, hex, exponents and bytes outside ASCII. Space
    // is allowed around the number only, never after its sign or between its digits.
    const char* cases[] = {"",    " \r", "2147483648", "-2147483649", "1.5",     "1,000",
                           "12a", "a12", "+",          "-",           "+-1",     "--1",
                           "- 1", "1 2", "0x10",       "1e3",         "\xd9\xa1"};
    for (const char* text : cases) {
        std::int32_t out = 99;
        EXPECT_FALSE(ParseInt32(text, out)) << text;
        EXPECT_EQ(out, 99) << text;
    }
}

TEST(NumberTextParse, Int64CoversTheWholeRangeAndNoMore) {
    std::int64_t out = 0;
    EXPECT_TRUE(ParseInt64("9223372036854775807", out));
    EXPECT_EQ(out, kMax64);
    EXPECT_TRUE(ParseInt64("-9223372036854775808\r", out));
    EXPECT_EQ(out, kMin64);
    EXPECT_TRUE(ParseInt64("+1500", out));
    EXPECT_EQ(out, 1500);

    // The first two are one past either end. Twenty nines exceed even an unsigned 64-bit value, so
    // a range check made only after the digits are added up could miss them.
    for (const char* text : {"9223372036854775808", "-9223372036854775809", "99999999999999999999",
                             "", "1,500", "15 00"}) {
        // Set again for each text, so a write by one failed parse cannot hide behind another.
        out = 7;
        EXPECT_FALSE(ParseInt64(text, out)) << text;
        EXPECT_EQ(out, 7) << text;
    }
}

TEST(NumberTextParse, FloatAcceptsDecimalForms) {
    // A digit is needed on only one side of the point. The value 1e-40 lies below the smallest
    // normal float but can still be held as a subnormal, so it is accepted.
    const struct {
        const char* text;
        float value;
    } cases[] = {
        {"2.5", 2.5f},    {"-0.5", -0.5f},           {"+.5", 0.5f}, {"3.", 3.0f},
        {"0.1", 0.1f},    {"1e3", 1000.0f},          {"2\r", 2.0f}, {" \t-1.25E-2\n", -0.0125f},
        {"007.50", 7.5f}, {"3.4028235e38", FLT_MAX}, {"-0", -0.0f}, {"1e-40", 1e-40f},
    };
    for (const auto& c : cases) {
        float out = 99.0f;
        EXPECT_TRUE(ParseFloat(c.text, out)) << c.text;
        EXPECT_EQ(out, c.value) << c.text;
    }
}

TEST(NumberTextParse, FloatRejectsNonDecimalAndOutOfRange) {
    // The last three are out of range: 1e39 is above FLT_MAX, about 3.4e38, and 1e-50 is below the
    // smallest subnormal, about 1.4e-45. They fail instead of becoming infinity or zero.
    const char* cases[] = {"",     ".",     "e5",   "1e",    "1.5f", "1,5",
                           "1 5",  "+-1",   "-+1",  "inf",   "nan",  "Infinity",
                           "-inf", "0x1p3", "1e39", "-1e39", "1e-50"};
    for (const char* text : cases) {
        float out = 99.0f;
        EXPECT_FALSE(ParseFloat(text, out)) << text;
        EXPECT_EQ(out, 99.0f) << text;
    }
}

TEST(NumberTextFormat, IntIsPlainDecimal) {
    EXPECT_EQ(FormatInt(0), "0");
    EXPECT_EQ(FormatInt(1500), "1500");
    EXPECT_EQ(FormatInt(-1500), "-1500");
    EXPECT_EQ(FormatInt(kMax64), "9223372036854775807");
    EXPECT_EQ(FormatInt(kMin64), "-9223372036854775808");
}

TEST(NumberTextFormat, GroupedKeepsTwoDigitsAndGroupsByThrees) {
    // Zero padding applies to the digits and not to the sign, so -7 gives "-07". Commas count from
    // the right: 1234567 splits into 1, 234 and 567.
    const struct {
        std::int64_t value;
        const char* text;
    } cases[] = {
        {0, "00"},
        {7, "07"},
        {-7, "-07"},
        {12, "12"},
        {999, "999"},
        {1000, "1,000"},
        {-1000, "-1,000"},
        {123456, "123,456"},
        {999999, "999,999"},
        {1000000, "1,000,000"},
        {1999999, "1,999,999"},
        {-1234567, "-1,234,567"},
        {1234567890, "1,234,567,890"},
        {kMax64, "9,223,372,036,854,775,807"},
        {kMin64, "-9,223,372,036,854,775,808"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatGrouped(c.value), c.text) << c.value;
}

TEST(NumberTextFormat, FixedRoundsTheExactValueHalfAwayFromZero) {
    // Rounding works on the binary value actually stored, not on the decimal literal. 0.125 is
    // held exactly, so it is a true tie and gives 0.13, while 2.675 is stored slightly low and
    // gives 2.67. Digits past double precision are those of the stored value, as the 0.1 and 1e23
    // rows show. A negative count of decimals acts as zero.
    const struct {
        double value;
        int decimals;
        const char* text;
    } cases[] = {
        {0.0, 2, "0.00"},
        {0.0, 0, "0"},
        {12.5, 2, "12.50"},
        {0.5, 0, "1"},  // exact ties go away from zero
        {1.5, 0, "2"},
        {2.5, 0, "3"},
        {-2.5, 0, "-3"},
        {0.125, 2, "0.13"},
        {-0.125, 2, "-0.13"},
        {1.005, 2, "1.00"},   // stored just below 1.005
        {0.0046, 2, "0.00"},  // must not round twice (0.005 then 0.01)
        {2.675, 2, "2.67"},
        {9.999, 2, "10.00"},
        {999.5, 0, "1000"},
        {59.6f, 0, "60"},
        {123.456f, 2, "123.46"},
        {0.1, 20, "0.10000000000000000555"},
        {1e20, 2, "100000000000000000000.00"},
        {1e23, 0, "99999999999999991611392"},
        {5e-324, 2, "0.00"},
        {7.25, -1, "7"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatFixed(c.value, c.decimals), c.text) << c.value << " f" << c.decimals;
}

// The sign depends on the rounded result: -0.4 rounds to zero and loses its minus, while -0.5 is a
// tie, goes away from zero and keeps it.
TEST(NumberTextFormat, FixedZeroResultsHaveNoMinusSign) {
    EXPECT_EQ(FormatFixed(-0.0, 2), "0.00");
    EXPECT_EQ(FormatFixed(-0.001, 2), "0.00");
    EXPECT_EQ(FormatFixed(-0.4, 0), "0");
    EXPECT_EQ(FormatFixed(-0.5, 0), "-1");
}

TEST(NumberTextFormat, FixedSpecialValuesAndHugeMagnitudes) {
    EXPECT_EQ(FormatFixed(std::nan(""), 2), "NaN");
    EXPECT_EQ(FormatFixed(HUGE_VAL, 0), "Infinity");
    EXPECT_EQ(FormatFixed(-HUGE_VAL, 2), "-Infinity");

    const std::string max = FormatFixed(DBL_MAX, 2);
    // DBL_MAX is about 1.8e308, which takes 309 digits before the point; the point and two
    // decimals add three.
    EXPECT_EQ(max.size(), 309u + 3u);
    EXPECT_EQ(max.substr(0, 17), "17976931348623157");
    EXPECT_EQ(max.substr(max.size() - 3), ".00");
    // One minus sign and 309 digits, with no point when no decimals are asked for.
    EXPECT_EQ(FormatFixed(-DBL_MAX, 0).size(), 310u);
}

TEST(NumberTextFormat, GeneralUsesAtMostSevenSignificantDigits) {
    // Plain notation holds from 0.0001 up to seven digits before the point: 9999999 stays plain,
    // while 10000000 and 0.00001 switch to an exponent, written with a sign and at least two
    // digits. Trailing zeros are dropped, and negative zero prints as "0".
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {0.0f, "0"},
        {-0.0f, "0"},
        {1.0f, "1"},
        {2.5f, "2.5"},
        {-1.5f, "-1.5"},
        {0.1f, "0.1"},
        {123.456f, "123.456"},
        {3.3333333f, "3.333333"},
        {1.9999999f, "2"},  // 1.99999988 rounds up through every digit
        {100000.0f, "100000"},
        {1234567.0f, "1234567"},
        {9999999.0f, "9999999"},
        {1048576.5f, "1048577"},  // an exact tie goes away from zero
        {12345678.0f, "1.234568E+07"},
        {-12345678.0f, "-1.234568E+07"},
        {10000000.0f, "1E+07"},
        {FLT_MAX, "3.402823E+38"},
        {0.01f, "0.01"},
        {0.0001f, "0.0001"},
        {0.00012345678f, "0.0001234568"},
        {0.00001f, "1E-05"},  // stored as 9.99999975e-06, rounds into the next decade
        {1.5e-10f, "1.5E-10"},
        {FLT_TRUE_MIN, "1.401298E-45"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatGeneral(c.value), c.text) << c.text;
}

TEST(NumberTextFormat, GeneralSpecialValues) {
    // The same words as FormatFixed uses. They are for display only: ParseFloat turns "Infinity"
    // down.
    EXPECT_EQ(FormatGeneral(std::numeric_limits<float>::quiet_NaN()), "NaN");
    EXPECT_EQ(FormatGeneral(std::numeric_limits<float>::infinity()), "Infinity");
    EXPECT_EQ(FormatGeneral(-std::numeric_limits<float>::infinity()), "-Infinity");
}

TEST(NumberTextFormat, GeneralTextParsesBackWithinSevenDigits) {
    // The values bring out both notations, so this also shows that ParseFloat reads the exponent
    // form FormatGeneral writes.
    for (float v : {0.1f, 2.5f, 3.3333333f, 1234567.0f, 12345678.0f, 0.00012345678f, 7e-20f}) {
        float back = 0.0f;
        ASSERT_TRUE(ParseFloat(FormatGeneral(v), back)) << v;
        // Seven digits cannot tell every float from its neighbours, so the match is relative and
        // not exact: 12345678 comes back as 12345680, off by 2 where about 12 is allowed.
        EXPECT_NEAR(back, v, std::fabs(v) * 1e-6f) << v;
    }
}

}  // namespace
}  // namespace qv
