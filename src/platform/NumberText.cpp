/*
 * Converts numbers to and from text with fixed rules that don't depend on the locale. Parsing
 * trims outer white space, accepts a leading plus and reports failure by returning false. The
 * fractional formatters first ask for the exact decimal expansion, then cut it and round half away
 * from zero on the digit string itself, with IncrementDigits carrying.
 */
#include "platform/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

#include "platform/CharConv.h"

namespace qv {
namespace {

bool IsSpace(char c) {
    // The range from tab to carriage return also covers line feed, vertical tab and form feed.
    return c == ' ' || (c >= '\t' && c <= '\r');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string_view TrimSpace(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

// from_chars takes no '+', so drop it here; after the sign a digit must follow.
bool SplitSign(std::string_view& s) {
    if (!s.empty() && s.front() == '+') {
        s.remove_prefix(1);
        return !s.empty() && IsDigit(s.front());
    }
    return true;
}

// `out` is written only on success. The whole trimmed text must be the number, so "12a" fails, as
// does a value too large for Int.
template <typename Int>
bool ParseInteger(std::string_view text, Int& out) {
    std::string_view s = TrimSpace(text);
    if (!SplitSign(s) || s.empty()) return false;
    Int value{};
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc{} || ptr != s.data() + s.size()) return false;
    out = value;
    return true;
}

// Adds one unit in the last place of a decimal digit string (a '.' may sit inside it).
void IncrementDigits(std::string& digits) {
    for (std::size_t i = digits.size(); i-- > 0;) {
        if (digits[i] == '.') continue;
        if (digits[i] != '9') {
            ++digits[i];
            return;
        }
        digits[i] = '0';
    }
    digits.insert(digits.begin(), '1');
}

bool AllZero(std::string_view digits) {
    return std::all_of(digits.begin(), digits.end(), [](char c) { return c == '0' || c == '.'; });
}

}  // namespace

bool ParseInt32(std::string_view text, std::int32_t& out) {
    return ParseInteger(text, out);
}

bool ParseInt64(std::string_view text, std::int64_t& out) {
    return ParseInteger(text, out);
}

bool ParseFloat(std::string_view text, float& out) {
    std::string_view s = TrimSpace(text);
    const bool plus = !s.empty() && s.front() == '+';
    if (plus) s.remove_prefix(1);
    // Only a digit or a point may follow the sign: this keeps out "inf", "nan" and "+-1".
    std::string_view body = (!plus && !s.empty() && s.front() == '-') ? s.substr(1) : s;
    // `body` is only for this check; `s` keeps its minus for the conversion. A lone sign leaves
    // `body` empty and fails.
    if (body.empty() || !(IsDigit(body.front()) || body.front() == '.')) return false;
    return FloatFromChars(s, out);
}

std::string FormatInt(std::int64_t v) {
    // The longest value, the lowest 64-bit integer, takes 20 characters, so the conversion can't
    // run out of room.
    char buf[24];
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, ptr);
}

std::string FormatGrouped(std::int64_t v) {
    // Work on the unsigned magnitude so the lowest value has a positive counterpart.
    const std::uint64_t magnitude =
        v < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    char buf[24];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, magnitude);
    std::string digits(buf, end);
    // At least two digits are shown: 5 gives "05" and -5 gives "-05".
    if (digits.size() < 2) digits.insert(digits.begin(), '0');

    std::string out;
    out.reserve(digits.size() + digits.size() / 3 + 1);
    if (v < 0) out.push_back('-');
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes wherever a multiple of three digits remains: 1234567 has seven, so commas
        // come before indexes 1 and 4, giving "1,234,567".
        if (i != 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
        out.push_back(digits[i]);
    }
    return out;
}

std::string FormatFixed(double v, int decimals) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v < 0 ? "-Infinity" : "Infinity";
    decimals = std::max(decimals, 0);
    const double magnitude = std::fabs(v);

    // Ask for every fraction digit of the exact binary value, so to_chars never rounds and
    // the tie rule below is ours rather than the library's round-half-to-even.
    int exactDecimals = 0;
    if (magnitude != 0.0) {
        int exponent = 0;
        std::frexp(magnitude, &exponent);
        // A double has 53 significant bits, so its lowest bit is worth at least 2^(exponent-53),
        // and that many fraction digits write it exactly. For 2.5 the exponent is 2, which gives
        // 51 digits. 1074 is the depth of the smallest subnormal.
        exactDecimals = std::clamp(53 - exponent, 0, 1074);
    }
    const int precision = std::max(exactDecimals, decimals);
    std::string text = DoubleToFixed(magnitude, precision);

    if (precision > decimals) {
        const std::size_t point = text.find('.');
        // As the text is exact, the first dropped digit alone decides. 2.5 to no decimals gives
        // "3", while 1.005 to two gives "1.00", because the stored double lies just below 1.005.
        const bool roundUp = text[point + 1 + static_cast<std::size_t>(decimals)] >= '5';
        // With no decimals the point goes too.
        text.resize(decimals == 0 ? point : point + 1 + static_cast<std::size_t>(decimals));
        if (roundUp) IncrementDigits(text);
    }
    // The sign returns after rounding, so -0.001 to two decimals reads "0.00" rather than "-0.00".
    if (std::signbit(v) && !AllZero(text)) text.insert(text.begin(), '-');
    return text;
}

// Writes up to seven significant digits without trailing zeros, in plain form for decimal
// exponents from -4 to 6 and in scientific form outside that.
std::string FormatGeneral(float v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v < 0 ? "-Infinity" : "Infinity";
    if (v == 0.0f) return "0";
    constexpr int kSignificant = 7;

    // A float's exact decimal expansion has at most 112 significant digits; 120 after the
    // point in scientific form is therefore exact and leaves the rounding to us.
    const std::string text = DoubleToScientific(std::fabs(static_cast<double>(v)), 120);
    const std::string_view sci = text;
    const std::size_t e = sci.find('e');
    int exponent = 0;
    // from_chars accepts a minus but not a plus, so a plus is stepped over.
    std::from_chars(sci.data() + e + 1 + (sci[e + 1] == '+' ? 1 : 0), sci.data() + sci.size(),
                    exponent);
    std::string digits;
    digits.reserve(e);
    for (char c : sci.substr(0, e))
        if (c != '.') digits.push_back(c);

    const bool roundUp = digits.size() > kSignificant && digits[kSignificant] >= '5';
    // 12345678 is cut to 1234567, and the dropped 8 rounds it up to 1234568.
    digits.resize(kSignificant);
    if (roundUp) {
        IncrementDigits(digits);
        if (digits.size() > kSignificant) {  // 9999999.5 became 10000000
            digits.resize(kSignificant);
            ++exponent;
        }
    }
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    std::string out;
    if (v < 0) out.push_back('-');
    // Tested after rounding, since a carry can raise the exponent into the other form. 12345678
    // has exponent 7 and gives "1.234568E+07".
    if (exponent >= kSignificant || exponent < -4) {
        out.push_back(digits[0]);
        if (digits.size() > 1) {
            out.push_back('.');
            out.append(digits, 1);
        }
        out.push_back('E');
        out.push_back(exponent < 0 ? '-' : '+');
        const int absExponent = exponent < 0 ? -exponent : exponent;
        // The exponent has at least two digits.
        if (absExponent < 10) out.push_back('0');
        out.append(FormatInt(absExponent));
    } else if (exponent >= 0) {
        const std::size_t whole = static_cast<std::size_t>(exponent) + 1;
        // Zeros dropped earlier are put back when they stand before the point: 100 is held as "1"
        // with exponent 2, so two zeros follow.
        if (digits.size() <= whole) {
            out.append(digits);
            out.append(whole - digits.size(), '0');
        } else {
            out.append(digits, 0, whole);
            out.push_back('.');
            out.append(digits, whole);
        }
    } else {
        out.append("0.");
        // 0.015625 has digits "15625" and exponent -2, so one zero goes between the point and the
        // digits.
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out.append(digits);
    }
    return out;
}

}  // namespace qv
