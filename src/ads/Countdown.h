#pragma once

#include <string_view>

namespace qv {

class Component;

// A countdown's remaining seconds read back from the store. Above 0 and at most `full`: that
// value. Missing or 0: `fallback`. Anything else (negative, not a number, far too long, another
// type) is damaged: one log line naming the key, and `fallback`.
float SavedCountdown(const Component& owner, std::string_view key, float full, float fallback);

}  // namespace qv
