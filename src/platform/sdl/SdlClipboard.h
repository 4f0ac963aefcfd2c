#pragma once

#include "platform/Clipboard.h"

namespace qv {

// The desktop's clipboard, through SDL.
class SdlClipboard final : public Clipboard {
  public:
    bool Copy(std::string_view text) override;
    std::string Paste() override;
};

}  // namespace qv
