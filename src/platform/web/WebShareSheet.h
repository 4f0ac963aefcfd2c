#pragma once

#include <string>

#include "platform/ShareSheet.h"

namespace qv {

class Log;

// The browser's share sheet (Web Share) with the picture as a file where the browser takes
// files, and a download of the picture otherwise.
class WebShareSheet final : public ShareSheet {
  public:
    bool Share(const std::string& filePath, const std::string& subject,
               const std::string& text) override;
    Log* log = nullptr;
};

}  // namespace qv
