#pragma once

#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

namespace qv {

// Float text conversions and bit casts with one behaviour on every standard library: the
// browser build's library has no floating-point to_chars/from_chars and no std::bit_cast, so
// there they fall back to the C library (exact in the "C" locale the browser build runs in).

template <typename To, typename From>
To BitCast(const From& from) noexcept {
    static_assert(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<From> &&
                  std::is_trivially_copyable_v<To>);
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}

// The whole of `s` as a decimal float (no sign '+', no spaces, no hex); false when anything is
// left over or it is out of range.
bool FloatFromChars(std::string_view s, float& out);
// The shortest decimal text that reads back to `v` (finite values).
std::string FloatToShortest(float v);
// `v` with exactly `precision` digits after the point, or in scientific form with `precision`
// digits after the first, as printf's %.*f and %.*e would give them (finite values).
std::string DoubleToFixed(double v, int precision);
std::string DoubleToScientific(double v, int precision);

}  // namespace qv
