#pragma once

#include <string>
#include <string_view>

namespace qv {

// The system's clipboard, for texts the player carries to another device by hand.
class Clipboard {
  public:
    virtual ~Clipboard() = default;
    // False when the system would not take the text (the player then copies it by hand from
    // where it is shown).
    virtual bool Copy(std::string_view text) = 0;
    // The clipboard's text, or empty when there is none or the system will not say (a page
    // may not read it: there the player pastes into the text field instead).
    virtual std::string Paste() = 0;
};

}  // namespace qv
