#pragma once

#include <string>
#include <vector>

#include "platform/ShareSheet.h"

namespace qv {

// Records what would have been shared. Like a real sheet it cannot attach a file that is not
// there, so a share before the file was written fails.
class FakeShareSheet final : public ShareSheet {
  public:
    struct Call {
        std::string filePath;
        std::string subject;
        std::string text;
        bool fileExisted;
    };

    bool available = true;    // false: every share fails, as on a device without a sheet
    std::vector<Call> calls;  // every share asked for, failed ones too

    bool Share(const std::string& filePath, const std::string& subject,
               const std::string& text) override;
};

}  // namespace qv
