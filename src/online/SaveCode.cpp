/*
 * Converts a packed save to a short text and back. Wrapping appends a checksum to the bytes,
 * encodes the whole and puts the prefix in front; unwrapping undoes these steps in reverse and
 * stops at the first that fails. Both directions share one alphabet, from which the decoding table
 * is computed.
 */
#include "online/SaveCode.h"

#include <array>
#include <cstdint>

#include "platform/PrefFormat.h"

namespace qv {

namespace {

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// Covers all 256 byte values, so any character can index it; -1 marks those outside the alphabet.
constexpr std::array<int, 256> MakeValues() {
    std::array<int, 256> v{};
    for (int& x : v) x = -1;
    for (std::size_t i = 0; i < kAlphabet.size(); ++i)
        v[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int>(i);
    return v;
}
constexpr std::array<int, 256> kValues = MakeValues();

std::string Encode(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::uint32_t acc = 0;
    int bits = 0;
    for (unsigned char b : bytes) {
        // Old high bits may fall off the top: at most 5 bits are still waiting when the next 8
        // arrive.
        acc = (acc << 8) | b;
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            out += kAlphabet[(acc >> bits) & 63u];
        }
    }
    // The last bits are padded with zeros on the right. The single byte 0xFF gives '_' for its
    // first six bits, then the remaining 11 becomes 110000, which is 48, or 'w'.
    if (bits > 0) out += kAlphabet[(acc << (6 - bits)) & 63u];
    return out;
}

// False for a character outside the alphabet or a length no encoding gives.
bool Decode(std::string_view text, std::string& out) {
    out.clear();
    // One character left over after groups of four carries only six bits, too few for a byte.
    if (text.size() % 4 == 1) return false;
    std::uint32_t acc = 0;
    int bits = 0;
    for (char c : text) {
        const int v = kValues[static_cast<unsigned char>(c)];
        if (v < 0) return false;
        acc = (acc << 6) | static_cast<std::uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((acc >> bits) & 0xFFu);
        }
    }
    // The bits left over must be the zeros the encoder padded with.
    return (acc & ((1u << bits) - 1u)) == 0;
}

std::string Stripped(std::string_view code) {
    std::string out;
    out.reserve(code.size());
    for (char c : code)
        if (c != ' ' && c != '\n' && c != '\r' && c != '\t') out += c;
    return out;
}

}  // namespace

std::string SaveCode::Wrap(std::string_view packed) {
    std::string bytes(packed);
    const std::uint32_t crc = PrefFormat::Checksum(packed);
    // The highest byte goes first, so 0x12345678 is appended as 12 34 56 78; Unwrap reads it back
    // in that order.
    for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>((crc >> shift) & 0xFFu);
    return std::string(kPrefix) + Encode(bytes);
}

bool SaveCode::Looks(std::string_view text) {
    const std::string s = Stripped(text);
    return s.starts_with(kPrefix);
}

SaveCode::Read SaveCode::Unwrap(std::string_view code, std::string& packed) {
    packed.clear();
    const std::string s = Stripped(code);
    if (!s.starts_with(kPrefix)) return Read::Foreign;
    std::string bytes;
    if (!Decode(std::string_view(s).substr(kPrefix.size()), bytes) || bytes.size() < 4)
        return Read::Damaged;
    std::uint32_t crc = 0;
    for (std::size_t i = bytes.size() - 4; i < bytes.size(); ++i)
        crc = (crc << 8) | static_cast<unsigned char>(bytes[i]);
    bytes.resize(bytes.size() - 4);
    if (PrefFormat::Checksum(bytes) != crc) return Read::Damaged;
    // Filled only after the checksum matches; on any other result the caller's text stays empty.
    packed = std::move(bytes);
    return Read::Ok;
}

}  // namespace qv
