#pragma once

#include <compare>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

// A local calendar moment: no time zone, proleptic Gregorian calendar, years 1 to 9999.
struct DateTime {
    int year = 1;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    int hour = 0;   // 0..23
    int minute = 0;
    int second = 0;
    double fraction = 0.0;  // [0, 1) of a second

    // The text used wherever a moment is shown or uploaded without a pattern of its own.
    static constexpr std::string_view kDefaultPattern = "MM/dd/yyyy HH:mm:ss";

    // The system clock, in local time.
    static DateTime Now();
    // "2026-12-23T10:00:00", optionally with fractional seconds ("...:00.250"). Anything else,
    // including an impossible date such as February 30, gives nothing.
    static std::optional<DateTime> Parse(std::string_view iso);

    static bool IsLeapYear(int year);
    static int DaysInMonth(int year, int month);

    // Moves by any number of seconds, negative too. The result is clamped to the calendar's
    // range; a non-finite amount leaves the moment unchanged.
    DateTime& AddSeconds(double seconds);
    DateTime PlusSeconds(double seconds) const { return DateTime(*this).AddSeconds(seconds); }
    // Seconds from `earlier` to this moment (negative when `earlier` is later).
    double SecondsSince(const DateTime& earlier) const;
    // Seconds since 1970-01-01 00:00 of the same clock (local time, as every DateTime is).
    double UnixSeconds() const;

    // Tokens: yyyy (year, 4 digits), yy (last two digits), MM/M (month), dd/d (day),
    // HH/H (hour, 24-hour clock), mm/m (minute), ss/s (second), f to fffffff (fraction
    // digits, truncated). Doubled letters pad with a zero, single ones do not. Text in single
    // quotes, or a character after a backslash, is copied as it is; so is any other character.
    std::string Format(std::string_view pattern) const;
    std::string ToText() const { return Format(kDefaultPattern); }

    bool IsValid() const;

    friend auto operator<=>(const DateTime&, const DateTime&) = default;
};

}  // namespace qv
