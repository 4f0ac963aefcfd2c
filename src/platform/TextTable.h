#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

class Resources;

// A text resource split into zero-based lines at every '\n'. Nothing is trimmed: a '\r'
// before the newline stays in its line, a final newline gives a last empty line, and an
// empty text is one empty line. Numbers are parsed from a line only when asked for.
class TextTable {
  public:
    // Nothing when the resource does not exist.
    static std::optional<TextTable> Load(const Resources& resources, std::string_view path);

    explicit TextTable(std::string_view content);

    const std::vector<std::string>& lines() const { return lines_; }
    std::size_t size() const { return lines_.size(); }

    // nullptr past the last line.
    const std::string* Line(std::size_t i) const {
        return i < lines_.size() ? &lines_[i] : nullptr;
    }

    // Line i read as a number (surrounding white space allowed). False when the line is
    // missing or is not a number in range; `out` is then left alone.
    bool Int32At(std::size_t i, std::int32_t& out) const;
    bool Int64At(std::size_t i, std::int64_t& out) const;
    bool FloatAt(std::size_t i, float& out) const;

  private:
    std::vector<std::string> lines_;
};

}  // namespace qv
