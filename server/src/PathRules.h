#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qv::db {

// The rules every stored name obeys, both the segments of a request path and the keys of a
// JSON body: names are joined with "/" to form storage keys, so a name must never be able
// to step out of its place or mean more than one segment.
class PathRules {
  public:
    static constexpr std::size_t kMaxSegmentBytes = 768;
    // Deeper paths are refused so that an assembled answer stays shallow.
    static constexpr std::size_t kMaxSegments = 32;

    struct Parsed {
        enum class Outcome { Ok, NotJson, Invalid } outcome = Outcome::Invalid;
        std::vector<std::string> segments;  // decoded; empty for the root
        std::string error;                  // why it was refused
    };

    // Parses a raw request target ("/Users/a%20b-Data-1.json?x=y"): the query is ignored,
    // the path must end in ".json", each segment is percent-decoded once and checked.
    static Parsed ParseTarget(std::string_view target);

    // Empty when the name is acceptable, otherwise the reason (shared by keys and segments).
    static std::string CheckName(std::string_view name);

    // Whether the bytes are well-formed UTF-8 (no overlongs, surrogates or values past
    // U+10FFFF).
    static bool IsUtf8(std::string_view text);
    // Code points in well-formed UTF-8.
    static std::size_t CodePoints(std::string_view text);

    // Storage key of a path: its segments joined with "/"; the root is "".
    static std::string Key(const std::vector<std::string>& segments, std::size_t count);
    static std::string Key(const std::vector<std::string>& segments) {
        return Key(segments, segments.size());
    }
};

}  // namespace qv::db
