#pragma once

#include <string>

namespace qv {

// The system's share sheet: hands a file with a subject and a text to another app.
class ShareSheet {
  public:
    virtual ~ShareSheet() = default;
    // False when the sheet could not be opened or the file could not be attached.
    virtual bool Share(const std::string& filePath, const std::string& subject,
                       const std::string& text) = 0;
};

}  // namespace qv
