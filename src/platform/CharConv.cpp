/*
 * Converts floats to and from text with one of two sets of functions, chosen at compile time:
 * std::to_chars and from_chars where the library has them for floating point, otherwise strtof and
 * snprintf. Both sets define the same functions, so a change to one needs its match in the other.
 */
#include "platform/CharConv.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace qv {

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L

bool FloatFromChars(std::string_view s, float& out) {
    float v = 0.0f;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
    // Stopping short of the end is a failure too: "1.5x" parses as 1.5 but leaves the x. out is
    // written only on success.
    if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return false;
    out = v;
    return true;
}

std::string FloatToShortest(float v) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, ec == std::errc() ? end : buf);
}

namespace {
std::string ToChars(double v, std::chars_format format, int precision) {
    // The largest double has 309 digits before the point. With precision 2, sign, digits, point
    // and decimals need 313 characters, and the buffer holds 342.
    std::string text(static_cast<std::size_t>(precision) + 340, '\0');
    auto [end, ec] = std::to_chars(text.data(), text.data() + text.size(), v, format, precision);
    text.resize(ec == std::errc() ? static_cast<std::size_t>(end - text.data()) : 0);
    return text;
}
}  // namespace

std::string DoubleToFixed(double v, int precision) {
    return ToChars(v, std::chars_format::fixed, precision);
}
std::string DoubleToScientific(double v, int precision) {
    return ToChars(v, std::chars_format::scientific, precision);
}

#else

bool FloatFromChars(std::string_view s, float& out) {
    // strtof also takes what from_chars does not: leading spaces, a leading '+' and hex.
    if (s.empty() || s.front() == '+' || s.front() == ' ' ||
        (s.front() >= '\t' && s.front() <= '\r') || s.find_first_of("xX") != s.npos)
        return false;
    // strtof needs a terminating null, which a string_view does not promise.
    const std::string text(s);
    char* end = nullptr;
    // strtof sets errno on a range error but never clears it, so an old ERANGE would reject a good
    // number.
    errno = 0;
    const float v = std::strtof(text.c_str(), &end);
    if (end != text.c_str() + text.size() || errno == ERANGE) return false;
    out = v;
    return true;
}

std::string FloatToShortest(float v) {
    char buf[64];
    // Tries ever more significant digits until the text reads back to the same float. 0.1f stops
    // at precision 1 with "0.1"; nine digits are enough for every finite float.
    for (int precision = 1; precision <= 9; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*g", precision, static_cast<double>(v));
        if (std::strtof(buf, nullptr) == v) break;
    }
    return buf;
}

namespace {
std::string Printf(const char* format, double v, int precision) {
    std::string text(static_cast<std::size_t>(precision) + 340, '\0');
    const int n = std::snprintf(text.data(), text.size(), format, precision, v);
    // snprintf's count leaves out the terminating null, so this trims the buffer to the text
    // alone.
    text.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return text;
}
}  // namespace

std::string DoubleToFixed(double v, int precision) {
    return Printf("%.*f", v, precision);
}
std::string DoubleToScientific(double v, int precision) {
    return Printf("%.*e", v, precision);
}

#endif

}  // namespace qv
