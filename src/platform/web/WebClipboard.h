#pragma once

#include "platform/Clipboard.h"

namespace qv {

// The page's clipboard (navigator.clipboard), which a page may write but not read without
// asking: pasting goes through the text field and the page's own input over it.
class WebClipboard final : public Clipboard {
  public:
    bool Copy(std::string_view text) override;
    std::string Paste() override { return {}; }
};

}  // namespace qv
