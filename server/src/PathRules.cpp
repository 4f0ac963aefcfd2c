/*
 * Turns a request target into checked, decoded path segments and joins segments into storage keys.
 * ParseTarget strips the query and suffix, splits on slashes, and passes each piece through Decode
 * and then CheckName, stopping at the first fault. CheckName runs its tests in a fixed order,
 * because the scan for hidden controls relies on the UTF-8 check before it. Key can join with a
 * plain slash because no accepted name contains one.
 */
#include "PathRules.h"

namespace qv::db {

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool Decode(std::string_view raw, std::string& out) {
    out.clear();
    out.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != '%') {
            out += raw[i];
            continue;
        }
        // Both digits must lie inside the segment: "%4" has size 2, so 0 + 2 >= 2 refuses it,
        // while "%41" passes and yields "A".
        if (i + 2 >= raw.size()) return false;
        const int hi = HexValue(raw[i + 1]);
        const int lo = HexValue(raw[i + 2]);
        if (hi < 0 || lo < 0) return false;
        out += static_cast<char>(hi * 16 + lo);
        // Skips the two digits; the loop's own increment skips the percent sign. The decoded byte
        // is not looked at again, so "%2541" becomes "%41" and stays that.
        i += 2;
    }
    return true;
}

// C1 controls and the marks that reorder text: they can make a name show as another.
bool IsHiddenControl(unsigned int cp) {
    return (cp >= 0x80 && cp <= 0x9F) || cp == 0x061C || cp == 0x200E || cp == 0x200F ||
           (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069);
}

// The code points of well-formed UTF-8, one at a time.
bool HoldsHiddenControl(std::string_view text) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = s[i];
        // The lead byte alone gives the length, which holds only for text that already passed
        // IsUtf8. For the bytes C2 85, the length is 2 and the value is (2 << 6) | 5 = 0x85, a C1
        // control.
        std::size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        unsigned int cp = len == 1   ? c
                          : len == 2 ? (c & 0x1Fu)
                          : len == 3 ? (c & 0x0Fu)
                                     : (c & 0x07u);
        for (std::size_t k = 1; k < len && i + k < text.size(); ++k)
            cp = (cp << 6) | (s[i + k] & 0x3Fu);
        if (IsHiddenControl(cp)) return true;
        i += len;
    }
    return false;
}

}  // namespace

std::string PathRules::CheckName(std::string_view name) {
    if (name.empty()) return "an empty name";
    if (name.size() > kMaxSegmentBytes) return "a name longer than 768 bytes";
    if (!IsUtf8(name)) return "a name that is not valid UTF-8";
    if (HoldsHiddenControl(name)) return "a name holding a control character";
    for (unsigned char c : name) {
        // Covers the ASCII controls and DEL; bytes of multi-byte characters are 0x80 or above and
        // match nothing here.
        if (c < 0x20 || c == 0x7F) return "a name holding a control character";
        switch (c) {
            case '.':
            case '$':
            case '#':
            case '[':
            case ']':
            case '/':
                return std::string("a name holding \"") + static_cast<char>(c) + "\"";
            default:
                break;
        }
    }
    return {};
}

PathRules::Parsed PathRules::ParseTarget(std::string_view target) {
    Parsed result;
    if (const auto query = target.find('?'); query != std::string_view::npos)
        target = target.substr(0, query);
    constexpr std::string_view kSuffix = ".json";
    // The shortest target accepted is "/.json", six characters, which leaves an empty path and so
    // means the root.
    if (target.size() < kSuffix.size() + 1 || target.front() != '/' ||
        target.substr(target.size() - kSuffix.size()) != kSuffix) {
        result.outcome = Parsed::Outcome::NotJson;
        result.error = "only paths ending in .json are stored";
        return result;
    }
    std::string_view path = target.substr(1, target.size() - 1 - kSuffix.size());
    if (path.empty()) {
        result.outcome = Parsed::Outcome::Ok;  // the root
        return result;
    }
    std::string decoded;
    while (true) {
        const auto slash = path.find('/');
        const std::string_view raw = path.substr(0, slash);
        // Tested before the push, so 32 segments pass and a 33rd is refused. The outcome is still
        // Invalid from its default, which is why the error returns in this loop set only the text.
        if (result.segments.size() == kMaxSegments) {
            result.error = "the path is deeper than 32 segments";
            return result;
        }
        // Splitting comes before decoding, so an escaped slash ("a%2Fb") stays inside one segment
        // and CheckName then refuses it instead of it becoming two.
        if (!Decode(raw, decoded)) {
            result.error = "the path holds a broken percent escape";
            return result;
        }
        if (auto why = CheckName(decoded); !why.empty()) {
            result.error = "the path holds " + why;
            return result;
        }
        result.segments.push_back(decoded);
        // A trailing slash leaves an empty last piece, so "/a/.json" goes round once more and is
        // refused as an empty name.
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    result.outcome = Parsed::Outcome::Ok;
    return result;
}

bool PathRules::IsUtf8(std::string_view text) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t len;
        unsigned int cp;
        // C0 and C1 are left out because they could only start overlong forms of ASCII.
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (i + len > n) return false;
        for (std::size_t k = 1; k < len; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        // The lead byte cannot rule out these cases: E0 80 80 decodes to 0, an overlong form, and
        // F4 90 80 80 to 0x110000, past the last code point.
        if ((len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) || cp > 0x10FFFF ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += len;
    }
    return true;
}

std::size_t PathRules::CodePoints(std::string_view text) {
    std::size_t count = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++count;
    return count;
}

// Joins at most count segments, so a smaller count gives an ancestor's key: {"Users", "bob"} with
// 1 gives "Users", and with 0 the root's empty key.
std::string PathRules::Key(const std::vector<std::string>& segments, std::size_t count) {
    std::string key;
    for (std::size_t i = 0; i < count && i < segments.size(); ++i) {
        if (i > 0) key += '/';
        key += segments[i];
    }
    return key;
}

}  // namespace qv::db
