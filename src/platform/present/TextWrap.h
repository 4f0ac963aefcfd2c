#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// Breaks text into lines no wider than `width` (as `measure` reports it): at spaces, else
// after a '/' or '-', so a long path still wraps; a word with no such place is cut where it
// must be. The text's own newlines are kept.
std::vector<std::string> WrapText(std::string_view text, float width,
                                  const std::function<float(std::string_view)>& measure);

}  // namespace qv
