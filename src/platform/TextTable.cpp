/*
 * Splits a text resource into its own copies of the lines and parses numbers from them on request.
 */
#include "platform/TextTable.h"

#include <algorithm>

#include "platform/NumberText.h"
#include "platform/Resources.h"

namespace qv {

std::optional<TextTable> TextTable::Load(const Resources& resources, std::string_view path) {
    std::optional<std::string_view> text = resources.Text(path);
    if (!text) return std::nullopt;
    return TextTable(*text);
}

TextTable::TextTable(std::string_view content) {
    // One line more than there are newlines, so the vector never grows while it is filled.
    lines_.reserve(static_cast<std::size_t>(std::count(content.begin(), content.end(), '\n')) + 1);
    std::size_t start = 0;
    while (true) {
        std::size_t end = content.find('\n', start);
        if (end == std::string_view::npos) {
            lines_.emplace_back(content.substr(start));
            break;
        }
        lines_.emplace_back(content.substr(start, end - start));
        // After a final newline start equals the content's size; find then fails and substr gives
        // the last empty line, so "a\n" becomes "a" and "".
        start = end + 1;
    }
}

bool TextTable::Int32At(std::size_t i, std::int32_t& out) const {
    const std::string* line = Line(i);
    // The null test comes first, so a missing line is never dereferenced and `out` stays
    // untouched.
    return line != nullptr && ParseInt32(*line, out);
}

bool TextTable::Int64At(std::size_t i, std::int64_t& out) const {
    const std::string* line = Line(i);
    return line != nullptr && ParseInt64(*line, out);
}

bool TextTable::FloatAt(std::size_t i, float& out) const {
    const std::string* line = Line(i);
    return line != nullptr && ParseFloat(*line, out);
}

}  // namespace qv
