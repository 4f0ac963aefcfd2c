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
    // The player's pictures folder: $XDG_PICTURES_DIR, else the one user-dirs.dirs names
    // (under ${XDG_CONFIG_HOME:-$HOME/.config}), else $HOME/Pictures. Empty without a HOME.
    static std::string PicturesFolder();
    // <pictures>/Quorvane.
    static std::string DefaultFolder();
    // ${XDG_DATA_HOME:-$HOME/.local/share}/quorvane/shared: used only when the folder above
    // cannot be made.
    static std::string FallbackFolder();

    std::string folder = DefaultFolder();
    std::string fallback = FallbackFolder();
    Log* log = nullptr;
    // Shown to the player; set by the backend.
    std::function<void(const std::string&)> tell;
    std::string lastSaved;  // path of the last saved copy

    bool Share(const std::string& filePath, const std::string& subject,
               const std::string& text) override;
};

}  // namespace qv
