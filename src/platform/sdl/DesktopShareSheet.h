#pragma once

#include <functional>
#include <string>

#include "platform/ShareSheet.h"

namespace qv {

class Log;

// A desktop has no share sheet: the shared file is copied into a folder of the player's and
// the player is told where it is (a log line and a message on screen).
class DesktopShareSheet final : public ShareSheet {
  public:
    // $HOME/Pictures/Quorvane when $HOME/Pictures exists, else
    // ${XDG_DATA_HOME:-$HOME/.local/share}/quorvane/shared.
    static std::string DefaultFolder();

    std::string folder = DefaultFolder();
    Log* log = nullptr;
    // Shown to the player; set by the backend.
    std::function<void(const std::string&)> tell;
    std::string lastSaved;  // path of the last saved copy

    bool Share(const std::string& filePath, const std::string& subject,
               const std::string& text) override;
};

}  // namespace qv
