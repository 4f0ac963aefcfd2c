/*
 * Checks calendar arithmetic, formatting and parsing on fixed dates, and compares Now with the
 * system's local time. Most cases are tables of input and expected text, built with At and shown
 * with Iso from the test support. A DateTime keeps its fraction of a second apart from the whole
 * seconds, so several cases exist to push a carry or a borrow from the fraction up to the year.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "platform/DateTime.h"
#include "platform/PlatformTestSupport.h"

namespace qv {
namespace {

using namespace platformtest;

TEST(DateTimeTest, AddSecondsRollsOverMonthsYearsAndLeapDays) {
    struct Case {
        const char* start;
        double seconds;
        const char* expected;
    };
    // Going back 0.5 s from 00:00:00.25 on 1 March ends 0.25 s before midnight, so it borrows
    // through every field and gives 28 February, 23:59:59.750. Huge finite steps stop at the first
    // or last second of the range, with no fraction, whereas NaN and infinity leave the time as it
    // was.
    const Case cases[] = {
        {"2026-01-31T23:59:59", 1, "2026-02-01T00:00:00.000"},
        {"2026-04-30T12:00:00", 86400, "2026-05-01T12:00:00.000"},
        {"2024-02-28T12:00:00", 86400, "2024-02-29T12:00:00.000"},
        {"2023-02-28T12:00:00", 86400, "2023-03-01T12:00:00.000"},
        {"2100-02-28T00:00:00", 86400, "2100-03-01T00:00:00.000"},  // century, not leap
        {"2000-02-28T00:00:00", 86400, "2000-02-29T00:00:00.000"},  // 400th year, leap
        {"2026-12-31T23:59:59.5", 0.5, "2027-01-01T00:00:00.000"},  // fraction carries
        {"2026-12-31T23:59:59.75", 0.5, "2027-01-01T00:00:00.250"},
        {"2027-01-01T00:00:00", -1, "2026-12-31T23:59:59.000"},
        {"2024-03-01T00:00:00", -86400, "2024-02-29T00:00:00.000"},
        {"2026-03-01T00:00:00.25", -0.5, "2026-02-28T23:59:59.750"},
        {"2026-12-23T10:00:00", 365.0 * 86400, "2027-12-23T10:00:00.000"},
        {"2024-01-01T00:00:00", 366.0 * 86400, "2025-01-01T00:00:00.000"},
        {"2026-06-15T08:30:00", 1e20, "9999-12-31T23:59:59.000"},   // clamped
        {"2026-06-15T08:30:00", -1e20, "0001-01-01T00:00:00.000"},  // clamped
        {"9999-12-31T23:59:00", 120, "9999-12-31T23:59:59.000"},
        {"2026-06-15T08:30:00", NAN, "2026-06-15T08:30:00.000"},
        {"2026-06-15T08:30:00", INFINITY, "2026-06-15T08:30:00.000"},
    };
    for (const Case& c : cases) {
        DateTime t = At(c.start);
        t.AddSeconds(c.seconds);
        EXPECT_EQ(Iso(t), c.expected) << c.start << " + " << c.seconds;
        EXPECT_TRUE(t.IsValid()) << c.start << " + " << c.seconds;
    }
}

TEST(DateTimeTest, ManyFrameStepsDoNotDrift) {
    DateTime t = At("2026-12-31T23:30:00");
    const DateTime start = t;
    // 216000 steps of 1/60 s, a value with no exact binary form, so each addition may round a
    // little.
    for (int i = 0; i < 60 * 3600; ++i) t.AddSeconds(1.0 / 60.0);  // an hour of frames
    EXPECT_NEAR(t.SecondsSince(start), 3600.0, 1e-6);
    // The text cuts off instead of rounding, so a sum even slightly short of the hour would show
    // 00:29.
    EXPECT_EQ(t.Format("yyyy-MM-dd HH:mm"), "2027-01-01 00:30");
}

TEST(DateTimeTest, SecondsSinceCountsCalendarDays) {
    // 28 February to 1 March is two days in 2024, because the 29th lies between, and one day in
    // 2023.
    EXPECT_DOUBLE_EQ(At("2024-03-01T00:00:00").SecondsSince(At("2024-02-28T00:00:00")),
                     2 * 86400.0);
    EXPECT_DOUBLE_EQ(At("2023-03-01T00:00:00").SecondsSince(At("2023-02-28T00:00:00")), 86400.0);
    EXPECT_DOUBLE_EQ(At("2026-01-01T00:00:00").SecondsSince(At("2026-01-01T00:00:01.5")), -1.5);
}

TEST(DateTimeTest, FormatPatterns) {
    // Month, day, hour, minute and second all have one digit, so padded and plain patterns give
    // different texts.
    const DateTime t{2026, 3, 7, 9, 5, 3, 0.25};
    struct Case {
        const char* pattern;
        const char* expected;
    };
    // Quoted text is copied as it stands, so the d in 'day' is not replaced, and a quote left open
    // runs to the end. A backslash protects the one character after it. Letters with no meaning,
    // such as T, pass through.
    const Case cases[] = {
        {"dd", "07"},
        {"MM", "03"},
        {"yyyy", "2026"},
        {"HH", "09"},
        {"mm", "05"},
        {"ss", "03"},
        {"dd/MM/yyyy HH:mm:ss", "07/03/2026 09:05:03"},
        {"d.M.yy H:m:s", "7.3.26 9:5:3"},
        {"yyyy-MM-ddTHH:mm:ss.fff", "2026-03-07T09:05:03.250"},
        {"'day' d 'of' M", "day 7 of 3"},
        {"HH\\h mm", "09h 05"},
        {"'unclosed d", "unclosed d"},
        {"", ""},
        {"[HH]", "[09]"},
    };
    for (const Case& c : cases) EXPECT_EQ(t.Format(c.pattern), c.expected) << c.pattern;

    EXPECT_EQ(t.ToText(), "03/07/2026 09:05:03");
    EXPECT_EQ((DateTime{33, 12, 31, 23, 59, 59, 0.0}).Format("yyyy"), "0033");
    EXPECT_EQ((DateTime{2026, 1, 1, 0, 0, 0, 0.123}).Format("fff"), "123");
    // The digits are cut, not rounded: rounding would give 100, which does not fit in two places.
    EXPECT_EQ((DateTime{2026, 1, 1, 0, 0, 0, 0.9999999}).Format("ff"), "99");
}

TEST(DateTimeTest, ParseReadsIsoAndRejectsEverythingElse) {
    const DateTime t = At("2026-12-23T10:00:00");
    EXPECT_EQ(t, (DateTime{2026, 12, 23, 10, 0, 0, 0.0}));
    EXPECT_EQ(At("2024-02-29T23:59:59.5"), (DateTime{2024, 2, 29, 23, 59, 59, 0.5}));

    // Each entry departs from the accepted form in one place or names a moment that does not
    // exist: 2026 has no 29 February, and hour 24 and second 60 are out of range. The "+026" entry
    // catches a number reader that takes a sign as part of four digits, and the entries with
    // spaces catch one that trims.
    const char* bad[] = {
        "",
        "2026-12-23",
        "2026-12-23 10:00:00",
        "2026-12-23t10:00:00",
        "2026-12-23T10:00",
        "2026-13-01T00:00:00",
        "2026-00-10T00:00:00",
        "2026-02-29T00:00:00",
        "2026-04-31T00:00:00",
        "2026-12-00T00:00:00",
        "2026-12-23T24:00:00",
        "2026-12-23T10:60:00",
        "2026-12-23T10:00:60",
        "2026-12-23T10:00:00Z",
        "2026-12-23T10:00:00+01:00",
        "2026-12-23T10:00:00.",
        "2026-12-23T10:00:00 ",
        " 2026-12-23T10:00:00",
        "26-12-23T10:00:00",
        "2026-1-23T10:00:00",
        "0000-01-01T00:00:00",
        "+026-12-23T10:00:00",
        "2026-12-23T10:00:0x",
        "2026/12/23T10:00:00",
    };
    for (const char* text : bad)
        EXPECT_FALSE(DateTime::Parse(text).has_value()) << '"' << text << '"';
}

TEST(DateTimeTest, NowFollowsTheSystemLocalClock) {
    // Read before Now, so the difference cannot be negative while the clock runs forward.
    const std::time_t before = std::time(nullptr);
    const DateTime now = DateTime::Now();
    std::tm tm{};
    ASSERT_NE(localtime_r(&before, &tm), nullptr);
    // tm counts years from 1900 and months from 0. Its seconds may reach 60 in a leap second,
    // which a DateTime does not accept, hence the cap at 59.
    const DateTime expected{tm.tm_year + 1900, tm.tm_mon + 1,           tm.tm_mday, tm.tm_hour,
                            tm.tm_min,         std::min(tm.tm_sec, 59), 0.0};
    EXPECT_TRUE(now.IsValid());
    const double diff = now.SecondsSince(expected);
    EXPECT_GE(diff, 0.0);
    // Leaves room for a slow machine between the two readings and for the fraction that expected
    // lacks.
    EXPECT_LT(diff, 5.0);
}

}  // namespace
}  // namespace qv
