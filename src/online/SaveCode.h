#pragma once

#include <string>
#include <string_view>

namespace qv {

// The save code a player copies to carry a game by hand: "QV1-" and the packed save (a zlib
// stream of the store's text) with its CRC-32, in the URL-safe base64 alphabet (A-Z a-z 0-9
// - _), so it survives chat apps, mail and address bars. Spaces and line breaks a paste adds
// are ignored.
class SaveCode {
  public:
    static constexpr std::string_view kPrefix = "QV1-";

    enum class Read { Ok, Foreign, Damaged };

    static std::string Wrap(std::string_view packed);
    // The packed save, once the prefix, the alphabet and the checksum hold.
    static Read Unwrap(std::string_view code, std::string& packed);
    // Whether a text looks like a save code at all (its prefix), for a field that takes either
    // a transfer code or a save code.
    static bool Looks(std::string_view text);
};

}  // namespace qv
