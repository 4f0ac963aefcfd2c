/*
 * Reads the whole file into memory and hands it to the page under its bare name, with the subject
 * as title and the text. A file that is missing, unreadable or empty is logged, if a log is set,
 * and refused before the page is asked.
 */
#include "platform/web/WebShareSheet.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/Log.h"

extern "C" int qv_share(const std::uint8_t* bytes, int length, const char* name, const char* title,
                        const char* text);

namespace qv {

bool WebShareSheet::Share(const std::string& filePath, const std::string& subject,
                          const std::string& text) {
    std::ifstream in(filePath, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) bytes.clear();
    if (bytes.empty()) {
        if (log) log->Write("Share: " + filePath + " could not be read");
        return false;
    }
    // "shots/win.png" is shared as "win.png"; a path without a slash is used whole.
    const std::size_t slash = filePath.find_last_of('/');
    const std::string name = slash == std::string::npos ? filePath : filePath.substr(slash + 1);
    return qv_share(bytes.data(), static_cast<int>(bytes.size()), name.c_str(), subject.c_str(),
                    text.c_str()) != 0;
}

}  // namespace qv
