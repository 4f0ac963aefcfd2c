/*
 * Loads a text table and hands out its lines as text or numbers, stopping for good at the first
 * failure. The typed readers fetch through Line, which checks the state and the bounds, and then
 * parse. The ok_ flag is the shared state: once false, later reads return false without logging
 * again.
 */
#include "state/TableReader.h"

#include "platform/Component.h"
#include "platform/Engine.h"
#include "platform/NumberText.h"
#include "platform/Resources.h"
#include "platform/TextTable.h"

namespace qv {

TableReader::TableReader(const Component& owner, std::string_view path,
                         std::vector<std::string>& textArray)
    : owner_(owner), path_(path), lines_(textArray) {
    std::optional<TextTable> table = TextTable::Load(owner.engine().resources(), path);
    if (!table) {
        owner_.Log(std::string(owner_.TypeNameOf()) + ": " + path_ + " is missing");
        return;
    }
    // The dereference relies on the successful load of the same path just above.
    text_ = std::string(*owner.engine().resources().Text(path));
    lines_ = table->lines();
    ok_ = true;
}

const std::string* TableReader::Line(std::size_t i) {
    // Tested before the bounds because a missing table leaves the vector's earlier lines in place.
    if (!ok_) return nullptr;
    if (i < lines_.size()) return &lines_[i];
    owner_.Log(std::string(owner_.TypeNameOf()) + ": " + path_ + " line " + std::to_string(i) +
               " is missing (the table has " + std::to_string(lines_.size()) + " lines)");
    ok_ = false;
    return nullptr;
}

// Returns false in every case, so the readers can write a parse and its failure report as one "or"
// expression.
bool TableReader::NotANumber(std::size_t i) {
    owner_.Log(std::string(owner_.TypeNameOf()) + ": " + path_ + " line " + std::to_string(i) +
               " is not a number");
    ok_ = false;
    return false;
}

bool TableReader::Text(std::size_t i, std::string& out) {
    const std::string* line = Line(i);
    if (!line) return false;
    out = *line;
    return true;
}

bool TableReader::Int32(std::size_t i, std::int32_t& out) {
    const std::string* line = Line(i);
    if (!line) return false;
    return ParseInt32(*line, out) || NotANumber(i);
}

bool TableReader::Int64(std::size_t i, std::int64_t& out) {
    const std::string* line = Line(i);
    if (!line) return false;
    return ParseInt64(*line, out) || NotANumber(i);
}

bool TableReader::Float(std::size_t i, float& out) {
    const std::string* line = Line(i);
    if (!line) return false;
    return ParseFloat(*line, out) || NotANumber(i);
}

bool TableReader::Count(std::int32_t& out) {
    // Parsed into a local so that a negative count never reaches the caller; zero is accepted.
    std::int32_t n = 0;
    if (!Int32(0, n)) return false;
    if (n < 0) {
        owner_.Log(std::string(owner_.TypeNameOf()) + ": " + path_ +
                   " line 0 is not a count: " + std::to_string(n));
        ok_ = false;
        return false;
    }
    out = n;
    return true;
}

}  // namespace qv
