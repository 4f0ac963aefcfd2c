#pragma once

#include <cstdint>
#include <string>

namespace qv {

// Hexadecimal text for checksums, install secrets and percent-encoding: one digit table.
inline char HexDigit(unsigned v, bool upper = false) {
    return (upper ? "0123456789ABCDEF" : "0123456789abcdef")[v & 0xFu];
}

// Two digits, high nibble first.
inline void AppendHexByte(std::string& out, std::uint8_t b, bool upper = false) {
    out += HexDigit(b >> 4, upper);
    out += HexDigit(b, upper);
}

// Eight lower-case digits, most significant first.
inline void AppendHex32(std::string& out, std::uint32_t v) {
    for (int shift = 28; shift >= 0; shift -= 4) out += HexDigit(v >> shift);
}

}  // namespace qv
