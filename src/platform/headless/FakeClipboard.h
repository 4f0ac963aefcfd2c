#pragma once

#include <string>
#include <string_view>

#include "platform/Clipboard.h"

namespace qv {

// A clipboard in memory: what was copied last, or what a test put there.
class FakeClipboard final : public Clipboard {
  public:
    std::string text;
    // A system that refuses every copy (a page without the permission).
    bool refuses = false;

    bool Copy(std::string_view t) override {
        if (refuses) return false;
        text.assign(t);
        return true;
    }
    std::string Paste() override { return text; }
};

}  // namespace qv
