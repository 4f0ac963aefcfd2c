/*
 * Writes down every share asked for and whether its file existed then; succeeds only for an
 * existing regular file while available is true.
 */
#include "platform/headless/FakeShareSheet.h"

#include <filesystem>
#include <system_error>

namespace qv {

bool FakeShareSheet::Share(const std::string& filePath, const std::string& subject,
                           const std::string& text) {
    std::error_code ec;
    const bool exists = !filePath.empty() && std::filesystem::is_regular_file(filePath, ec);
    calls.push_back({filePath, subject, text, exists});
    return available && exists;
}

}  // namespace qv
