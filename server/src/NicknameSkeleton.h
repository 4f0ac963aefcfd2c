#pragma once

#include <string>
#include <string_view>

namespace qv::db {

// The form two nicknames share when a reader could take one for the other: compatibility
// forms folded (fullwidth letters, no-break spaces), case folded, invisible characters
// (zero-width spaces, direction marks) dropped, outer spaces trimmed, and look-alike letters
// of other scripts mapped to one prototype (Cyrillic "а" and Latin "a"). Ownership is keyed by
// it, so a look-alike of a claimed nickname belongs to the same install. A nickname of spaces
// only stays its own skeleton, as it stays a valid nickname.
class NicknameSkeleton {
  public:
    // The skeleton of well-formed UTF-8; empty for the empty nickname.
    static std::string Of(std::string_view nickname);
};

}  // namespace qv::db
