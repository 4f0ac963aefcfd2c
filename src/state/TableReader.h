#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

class Component;

// Reads one built-in text table during a component's create phase. The lines go into the
// component's class-wide `textArray`. The first failure (a missing table, a missing line, a
// line that is not a number) writes one log line naming the component, the table and the
// line, and every later read fails at once, so creation can stop with a plain early return.
class TableReader {
  public:
    TableReader(const Component& owner, std::string_view path, std::vector<std::string>& textArray);

    bool ok() const { return ok_; }
    // The whole resource as loaded (empty when it is missing).
    const std::string& text() const { return text_; }
    std::size_t size() const { return lines_.size(); }

    // Line `i` as it stands, carriage return and all.
    bool Text(std::size_t i, std::string& out);
    bool Int32(std::size_t i, std::int32_t& out);
    bool Int64(std::size_t i, std::int64_t& out);
    bool Float(std::size_t i, float& out);
    // Line 0 of an item table: how many lines the table describes, itself included.
    bool Count(std::int32_t& out);

  private:
    const std::string* Line(std::size_t i);
    bool NotANumber(std::size_t i);

    const Component& owner_;
    std::string path_;
    std::vector<std::string>& lines_;
    std::string text_;
    bool ok_ = false;
};

}  // namespace qv
