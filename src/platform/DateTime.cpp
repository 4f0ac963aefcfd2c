/*
 * Turns calendar fields into a signed count of seconds since 1970 and back, so that moving a
 * moment or measuring a distance is plain integer arithmetic. EpochSeconds goes one way and
 * SetFromEpoch the other; neither touches the fraction, which AddSeconds and SecondsSince handle
 * apart. Parse and Format convert to and from text with the small digit helpers. The count treats
 * each day as 86400 seconds of local clock time, so changes of daylight saving time play no part
 * in it.
 */
#include "platform/DateTime.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <ctime>

namespace qv {

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm). Signed
// arithmetic throughout so out-of-range fields give a wrong day, never undefined behaviour.
std::int64_t DaysFromCivil(std::int64_t y, std::int64_t m, std::int64_t d) {
    // Years are counted from March here, which puts the leap day at the very end of a year. For
    // 1970-01-01: y = 1969, era 4, yoe 369, doy 306, doe 135080, and 4 * 146097 + 135080 - 719468
    // = 0.
    y -= m <= 2 ? 1 : 0;
    // Division truncates towards zero, so a negative year is shifted first to round down: -1 gives
    // era -1 and yoe 399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    // (153 * n + 2) / 5 is the number of days before the n-th month after March: 0 for March, 31
    // for April, 61 for May.
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void CivilFromDays(std::int64_t z, int& year, int& month, int& day) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    // The divisions take out the leap days gathered so far. On day 1460, the leap day closing the
    // first four years, (1460 - 1) / 365 gives year 3; without the correction it would give 4.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const std::int64_t d = doy - (153 * mp + 2) / 5 + 1;
    // mp counts from March, so 10 and 11 are January and February, which the next line moves into
    // the following calendar year.
    const std::int64_t m = mp < 10 ? mp + 3 : mp - 9;
    year = static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0));
    month = static_cast<int>(m);
    day = static_cast<int>(d);
}

// Hours and minutes are widened before multiplying, so large fields cannot overflow an int. The
// fraction is left out.
std::int64_t EpochSeconds(const DateTime& t) {
    return DaysFromCivil(t.year, t.month, t.day) * kSecondsPerDay + std::int64_t{t.hour} * 3600 +
           std::int64_t{t.minute} * 60 + t.second;
}

const std::int64_t kMinEpoch = DaysFromCivil(1, 1, 1) * kSecondsPerDay;
const std::int64_t kMaxEpoch = DaysFromCivil(9999, 12, 31) * kSecondsPerDay + kSecondsPerDay - 1;

// Sets all fields but the fraction, which the caller must set itself.
void SetFromEpoch(DateTime& t, std::int64_t s) {
    std::int64_t days = s / kSecondsPerDay;
    std::int64_t rest = s % kSecondsPerDay;
    // The remainder of a negative count is negative. For -1 it becomes 86399 with days -1, which
    // is 1969-12-31 23:59:59.
    if (rest < 0) {
        rest += kSecondsPerDay;
        --days;
    }
    CivilFromDays(days, t.year, t.month, t.day);
    t.hour = static_cast<int>(rest / 3600);
    t.minute = static_cast<int>(rest / 60 % 60);
    t.second = static_cast<int>(rest % 60);
}

// The width counts digits only, without the sign, and a longer number is written whole.
void AppendNumber(std::string& out, long long value, int width) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    if (value < 0) out += '-';
    if (static_cast<int>(digits.size()) < width) out.append(width - digits.size(), '0');
    out += digits;
}

// Reads exactly `count` decimal digits.
bool ReadDigits(std::string_view text, std::size_t& pos, std::size_t count, int& value) {
    // On failure pos stays put, but value may already hold some of the digits.
    if (pos + count > text.size()) return false;
    value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        char c = text[pos + i];
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    pos += count;
    return true;
}

bool Expect(std::string_view text, std::size_t& pos, char c) {
    if (pos >= text.size() || text[pos] != c) return false;
    ++pos;
    return true;
}

}  // namespace

bool DateTime::IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DateTime::DaysInMonth(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Guards the table index. The 0 also makes IsValid refuse every day of such a month.
    if (month < 1 || month > 12) return 0;
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// A NaN fraction fails too, since its comparisons are false.
bool DateTime::IsValid() const {
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= DaysInMonth(year, month) && hour >= 0 && hour <= 23 && minute >= 0 &&
           minute <= 59 && second >= 0 && second <= 59 && fraction >= 0.0 && fraction < 1.0;
}

DateTime DateTime::Now() {
    using std::chrono::system_clock;
    const auto now = system_clock::now();
    const std::time_t tt = system_clock::to_time_t(now);
    std::tm tm{};
    // If neither conversion works, the result is the default moment, 0001-01-01 00:00:00.
    if (localtime_r(&tt, &tm) == nullptr && gmtime_r(&tt, &tm) == nullptr) return {};
    DateTime t;
    t.year = tm.tm_year + 1900;
    t.month = tm.tm_mon + 1;
    t.day = tm.tm_mday;
    t.hour = tm.tm_hour;
    t.minute = tm.tm_min;
    t.second = std::min(tm.tm_sec, 59);  // a leap second reads as :59
    const double frac = std::chrono::duration<double>(now - system_clock::from_time_t(tt)).count();
    // Where to_time_t rounds up, the difference is negative; it then counts as 0.
    t.fraction = frac >= 0.0 && frac < 1.0 ? frac : 0.0;
    return t;
}

std::optional<DateTime> DateTime::Parse(std::string_view iso) {
    DateTime t;
    std::size_t pos = 0;
    if (!ReadDigits(iso, pos, 4, t.year) || !Expect(iso, pos, '-') ||
        !ReadDigits(iso, pos, 2, t.month) || !Expect(iso, pos, '-') ||
        !ReadDigits(iso, pos, 2, t.day) || !Expect(iso, pos, 'T') ||
        !ReadDigits(iso, pos, 2, t.hour) || !Expect(iso, pos, ':') ||
        !ReadDigits(iso, pos, 2, t.minute) || !Expect(iso, pos, ':') ||
        !ReadDigits(iso, pos, 2, t.second))
        return std::nullopt;
    if (pos < iso.size() && iso[pos] == '.') {
        ++pos;
        // Digits past the fifteenth are below a double's precision here and are ignored.
        std::int64_t numerator = 0;
        // ".250" is read as 250 / 1000. Stopping at fifteen digits also keeps both integers from
        // overflowing.
        std::int64_t denominator = 1;
        std::size_t digits = 0;
        for (; pos < iso.size() && iso[pos] >= '0' && iso[pos] <= '9'; ++pos, ++digits) {
            if (digits >= 15) continue;
            numerator = numerator * 10 + (iso[pos] - '0');
            denominator *= 10;
        }
        if (digits == 0) return std::nullopt;
        t.fraction = static_cast<double>(numerator) / static_cast<double>(denominator);
    }
    // Trailing text is refused, a zone suffix such as "Z" included.
    if (pos != iso.size() || !t.IsValid()) return std::nullopt;
    return t;
}

DateTime& DateTime::AddSeconds(double seconds) {
    if (!std::isfinite(seconds)) return *this;
    // Whole seconds and the fraction are carried apart so that many small steps (one per
    // frame) do not lose precision against a large epoch count.
    constexpr double kSpan = 4.0e11;  // more than the whole calendar range
    // floor keeps the remainder from being negative: -0.25 splits into -1 and 0.75.
    const double whole = std::floor(seconds);
    // Must come before the cast below, because converting a double outside the integer's range is
    // undefined.
    if (whole > kSpan || whole < -kSpan) {
        SetFromEpoch(*this, whole > 0 ? kMaxEpoch : kMinEpoch);
        fraction = 0.0;
        return *this;
    }
    double frac = fraction + (seconds - whole);
    std::int64_t s = EpochSeconds(*this) + static_cast<std::int64_t>(whole);
    // Two parts of at most one second each need a single carry: 0.75 + 0.5 becomes 0.25 and one
    // more second.
    if (frac >= 1.0) {
        frac -= 1.0;
        ++s;
    }
    // Written as a negation so that a NaN left in the public fraction field is reset as well.
    if (!(frac >= 0.0 && frac < 1.0)) frac = 0.0;
    if (s < kMinEpoch) {
        s = kMinEpoch;
        frac = 0.0;
    } else if (s > kMaxEpoch) {
        s = kMaxEpoch;
        frac = 0.0;
    }
    SetFromEpoch(*this, s);
    fraction = frac;
    return *this;
}

double DateTime::UnixSeconds() const {
    // Parsed once, on the first call; the literal is a valid date, so the optional holds a value.
    static const DateTime epoch = *Parse("1970-01-01T00:00:00");
    return SecondsSince(epoch);
}

double DateTime::SecondsSince(const DateTime& earlier) const {
    // Whole seconds are subtracted as integers, so nearby moments keep their precision despite
    // large counts.
    return static_cast<double>(EpochSeconds(*this) - EpochSeconds(earlier)) +
           (fraction - earlier.fraction);
}

std::string DateTime::Format(std::string_view pattern) const {
    std::string out;
    std::size_t i = 0;
    while (i < pattern.size()) {
        const char c = pattern[i];
        if (c == '\'') {
            const std::size_t end = pattern.find('\'', i + 1);
            // An unclosed quote copies the rest of the pattern, and two quotes in a row add
            // nothing.
            const std::size_t stop = end == std::string_view::npos ? pattern.size() : end;
            out.append(pattern.substr(i + 1, stop - i - 1));
            i = stop == pattern.size() ? stop : stop + 1;
            continue;
        }
        if (c == '\\') {
            // A backslash at the very end is dropped; i then passes the size and the loop ends.
            if (i + 1 < pattern.size()) out += pattern[i + 1];
            i += 2;
            continue;
        }
        std::size_t run = 1;
        while (i + run < pattern.size() && pattern[i + run] == c) ++run;
        switch (c) {
            case 'y':
                // Only a run of exactly two shortens the year: 2026 gives "26" for yy but "02026"
                // for yyyyy.
                if (run == 2)
                    AppendNumber(out, year % 100, 2);
                else
                    AppendNumber(out, year, static_cast<int>(run));
                i += run;
                break;
            case 'M':
            case 'd':
            case 'H':
            case 'm':
            case 's': {
                const int value = c == 'M'   ? month
                                  : c == 'd' ? day
                                  : c == 'H' ? hour
                                  : c == 'm' ? minute
                                             : second;
                // Longer runs are taken two letters at a time, so "MMM" in March prints "03" and
                // then "3".
                const std::size_t used = std::min<std::size_t>(run, 2);
                AppendNumber(out, value, static_cast<int>(used));
                i += used;
                break;
            }
            case 'f': {
                const std::size_t used = std::min<std::size_t>(run, 7);
                long long scale = 1;
                for (std::size_t k = 0; k < used; ++k) scale *= 10;
                // A fraction of 1.0 would scale to 1000 for "fff"; the cap at scale - 1 prints 999
                // and keeps the width.
                const double clamped = std::clamp(fraction, 0.0, 1.0);
                // The small slack keeps 0.123 from printing as 122 after binary rounding.
                const long long digits = std::min(
                    static_cast<long long>(clamped * static_cast<double>(scale) + 1e-6), scale - 1);
                AppendNumber(out, digits, static_cast<int>(used));
                i += used;
                break;
            }
            default:
                out.append(run, c);
                i += run;
                break;
        }
    }
    return out;
}

}  // namespace qv
