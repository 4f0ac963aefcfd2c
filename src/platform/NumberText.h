#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qv {

// Number text for tables, saved values and labels. Independent of the device locale: the
// decimal point is always '.', the group separator always ','.

// Decimal integers with an optional '+' or '-' and surrounding white space (space, \t, \n,
// \v, \f, \r). Anything else, or a value out of range, fails; `out` is set only on success.
bool ParseInt32(std::string_view text, std::int32_t& out);
bool ParseInt64(std::string_view text, std::int64_t& out);

// Decimal floats ("2.5", "-.5", "3.", "1e-3") with the same sign and white-space rules.
// "inf", "nan", hex and values beyond the float range (including non-zero values that
// would underflow to zero) fail.
bool ParseFloat(std::string_view text, float& out);

// Plain decimal: "-1500".
std::string FormatInt(std::int64_t v);

// The "0,0" pattern: at least two digits, grouped by threes with ','. 7 -> "07",
// 1234567 -> "1,234,567", -1234 -> "-1,234".
std::string FormatGrouped(std::int64_t v);

// Fixed point with `decimals` digits after the point (negative counts as 0). Rounds the
// exact binary value half away from zero; every integer digit is printed. A result that
// reads as zero has no minus sign. NaN -> "NaN", infinities -> "Infinity" / "-Infinity".
std::string FormatFixed(double v, int decimals);

// General text with at most 7 significant digits, trailing zeros dropped, rounded half away
// from zero on the exact value. Scientific ("1.234568E+07", "1E-05") when the decimal
// exponent is 7 or more or below -4. Zero of either sign -> "0".
std::string FormatGeneral(float v);

}  // namespace qv
