/*
 * Converts preferences to and from the text form laid out below, keeping no state between calls.
 * Write escapes and appends each record, then closes with a count and a CRC over all of it. Read
 * starts from the other end: it finds the last line, checks the CRC of everything before it, and
 * only then parses the records from the top. AppendEscaped and Unescape must stay exact inverses,
 * and so must AppendFloat and ParseFloat, or saved values change on reload.
 */
#include "platform/PrefFormat.h"

#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <system_error>

#include "platform/CharConv.h"
#include "platform/HexText.h"

namespace qv {

namespace {

// File layout, one record per line, fields split by tabs:
//   QVPREFS <version>
//   i|f|s <key> <value>          (one line per key, sorted by key)
//   end <entry count> <crc32 of every byte before this line, 8 hex digits>
// Keys and strings are escaped so that no raw newline or tab remains; everything else, including
// UTF-8, is kept as is. A file that is cut short loses its last line and fails the check.
constexpr std::string_view kMagic = "QVPREFS";
// Read accepts this exact number only, so raising it makes existing saves fail to load unless Read
// learns to take both.
constexpr int kVersion = 1;
constexpr std::string_view kFooterTag = "end";

// Runs the eight bit steps of a reflected CRC-32 for each byte value at compile time, so Crc32
// needs one lookup per byte.
constexpr std::array<uint32_t, 256> MakeCrcTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}
constexpr std::array<uint32_t, 256> kCrcTable = MakeCrcTable();

// Starts and ends with all bits inverted; empty input therefore gives 0.
uint32_t Crc32(std::string_view data) {
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : data) c = kCrcTable[(c ^ b) & 0xFFu] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// Takes exactly eight digits in either case. The length check rejects a shortened number, the end
// check a stray character such as the 'g' in "1234567g".
std::optional<uint32_t> ParseHex32(std::string_view s) {
    if (s.size() != 8) return std::nullopt;
    uint32_t v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, 16);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

void AppendEscaped(std::string& out, std::string_view s) {
    for (char ch : s) {
        // Compared as unsigned: where char is signed, UTF-8 bytes from 0x80 up are negative and
        // would pass the < 0x20 test and be escaped.
        auto b = static_cast<unsigned char>(ch);
        switch (ch) {
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                if (b < 0x20 || b == 0x7F) {
                    out += "\\x";
                    AppendHexByte(out, b);
                } else {
                    out += ch;
                }
        }
    }
}

bool Unescape(std::string_view s, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\') {
            out += s[i];
            continue;
        }
        // A backslash with nothing after it is damage, since the writer always puts a character
        // behind one.
        if (++i == s.size()) return false;
        switch (s[i]) {
            case '\\':
                out += '\\';
                break;
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case 'r':
                out += '\r';
                break;
            case 'x': {
                // Here i is at the 'x', and two digits must follow. For "\x1F" the size is 4 and i
                // is 1, which leaves exactly 3.
                if (s.size() - i < 3) return false;
                unsigned v = 0;
                auto [end, ec] = std::from_chars(s.data() + i + 1, s.data() + i + 3, v, 16);
                if (ec != std::errc() || end != s.data() + i + 3) return false;
                out += static_cast<char>(v);
                // Stops on the second digit; the loop's own ++i steps past it.
                i += 2;
                break;
            }
            default:
                return false;
        }
    }
    return true;
}

// Shortest decimal text that reads back to the same float; NaN keeps its exact bits.
void AppendFloat(std::string& out, float v) {
    if (std::isnan(v)) {
        out += "nan";
        AppendHex32(out, BitCast<uint32_t>(v));
        return;
    }
    out += FloatToShortest(v);
}

std::optional<float> ParseFloat(std::string_view s) {
    if (s.starts_with("nan")) {
        auto bits = ParseHex32(s.substr(3));
        if (!bits) return std::nullopt;
        float v = BitCast<float>(*bits);
        // Bits that spell an ordinary number, such as 3f800000 for 1.0, are refused after the
        // "nan" prefix.
        if (!std::isnan(v)) return std::nullopt;
        return v;
    }
    float v = 0.0f;
    if (!FloatFromChars(s, v)) return std::nullopt;
    return v;
}

template <typename Int>
std::optional<Int> ParseDecimal(std::string_view s) {
    Int v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // from_chars stops quietly at the first character it cannot use, so "12x" parses as 12 and
    // only the end check rejects it. A leading '+' or space fails as well.
    if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return std::nullopt;
    return v;
}

// Splits a line at tabs into exactly `n` fields.
template <std::size_t N>
bool SplitFields(std::string_view line, std::array<std::string_view, N>& fields) {
    // With N = 3, "i<tab>gold<tab>5" gives "i", "gold" and "5". One tab too few fails in the else
    // branch, one too many at the last field. Empty fields pass, which an empty string value
    // needs.
    for (std::size_t k = 0; k < N; ++k) {
        const std::size_t tab = line.find('\t');
        if (k + 1 == N) {
            if (tab != std::string_view::npos) return false;
            fields[k] = line;
        } else {
            if (tab == std::string_view::npos) return false;
            fields[k] = line.substr(0, tab);
            line.remove_prefix(tab + 1);
        }
    }
    return true;
}

// Always returns false, so a caller can set the reason and leave in one statement.
bool Fail(std::string& why, std::string reason) {
    why = std::move(reason);
    return false;
}

}  // namespace

uint32_t PrefFormat::Checksum(std::string_view data) {
    return Crc32(data);
}

// Neither sorts nor removes duplicates. Keys must be unique, because Read rejects a text that
// repeats one.
std::string PrefFormat::Write(const std::vector<std::pair<std::string, PrefValue>>& entries) {
    std::string out;
    out += kMagic;
    out += '\t';
    out += std::to_string(kVersion);
    out += '\n';
    for (const auto& [key, value] : entries) {
        // Depends on the order of the alternatives in PrefValue: int, float, string. Reordering
        // them would write wrong tags.
        const char tag = value.index() == 0 ? 'i' : value.index() == 1 ? 'f' : 's';
        out += tag;
        out += '\t';
        AppendEscaped(out, key);
        out += '\t';
        if (auto* i = std::get_if<int32_t>(&value)) {
            out += std::to_string(*i);
        } else if (auto* f = std::get_if<float>(&value)) {
            AppendFloat(out, *f);
        } else {
            AppendEscaped(out, std::get<std::string>(value));
        }
        out += '\n';
    }
    // Taken before the end line is added, so it covers the header and every entry with its
    // newline, the same bytes Read checks.
    const uint32_t crc = Crc32(out);
    out += kFooterTag;
    out += '\t';
    out += std::to_string(entries.size());
    out += '\t';
    AppendHex32(out, crc);
    out += '\n';
    return out;
}

bool PrefFormat::Read(std::string_view data, PrefMap& out, std::string& why) {
    out.clear();
    if (data.empty()) return Fail(why, "empty file");
    // The size check also keeps size() - 2 below from wrapping when the data is a single newline.
    if (data.size() < 2 || data.back() != '\n') return Fail(why, "truncated, no final newline");

    // The search starts before the final newline, so it finds the one that ends the line before
    // the footer.
    const std::size_t footerStart = data.rfind('\n', data.size() - 2) + 1;  // npos + 1 == 0
    std::array<std::string_view, 3> footer;
    if (!SplitFields(data.substr(footerStart, data.size() - 1 - footerStart), footer) ||
        footer[0] != kFooterTag) {
        return Fail(why, "truncated, no end line");
    }
    const auto count = ParseDecimal<std::size_t>(footer[1]);
    const auto crc = ParseHex32(footer[2]);
    if (!count || !crc) return Fail(why, "malformed end line");
    std::string_view body = data.substr(0, footerStart);
    if (Crc32(body) != *crc) return Fail(why, "checksum mismatch");

    std::size_t lineNo = 0;
    std::string key, text;
    while (!body.empty()) {
        // Always finds a newline: a non-empty body ends just after one, because the footer starts
        // there.
        const std::size_t nl = body.find('\n');
        std::string_view line = body.substr(0, nl);
        body.remove_prefix(nl + 1);
        ++lineNo;
        if (lineNo == 1) {
            std::array<std::string_view, 2> header;
            if (!SplitFields(line, header) || header[0] != kMagic) {
                return Fail(why, "not a preference file");
            }
            // A version that does not parse gives an empty optional, which also compares unequal
            // and fails here.
            if (ParseDecimal<int>(header[1]) != kVersion) {
                return Fail(why, "unsupported version " + std::string(header[1]));
            }
            continue;
        }
        const std::string bad = "bad entry on line " + std::to_string(lineNo);
        std::array<std::string_view, 3> f;
        if (!SplitFields(line, f) || f[0].size() != 1 || !Unescape(f[1], key)) {
            return Fail(why, bad);
        }
        PrefValue value;
        switch (f[0][0]) {
            case 'i': {
                auto v = ParseDecimal<int32_t>(f[2]);
                if (!v) return Fail(why, bad);
                value = *v;
                break;
            }
            case 'f': {
                auto v = ParseFloat(f[2]);
                if (!v) return Fail(why, bad);
                value = *v;
                break;
            }
            case 's':
                if (!Unescape(f[2], text)) return Fail(why, bad);
                value = text;
                break;
            default:
                return Fail(why, bad);
        }
        // emplace leaves an existing key alone and reports false, so a repeated key is an error
        // and not a silent overwrite.
        if (!out.emplace(key, std::move(value)).second) {
            return Fail(why, "duplicate key on line " + std::to_string(lineNo));
        }
    }
    // Reached by a file that is only "end<tab>0<tab>00000000": the CRC of an empty body is 0, so
    // the checksum passes.
    if (lineNo == 0) return Fail(why, "no header");
    if (out.size() != *count) return Fail(why, "entry count mismatch");
    return true;
}

}  // namespace qv
