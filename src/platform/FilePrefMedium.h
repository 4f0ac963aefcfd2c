#pragma once

#include <string>
#include <string_view>

#include "platform/PrefMedium.h"

namespace qv {

// The desktop's medium: the file at path, path+".bak", and path+".tmp" while a save is
// written. A replacement is synced before it is renamed into place, and the folder after.
class FilePrefMedium final : public PrefMedium {
  public:
    explicit FilePrefMedium(std::string path);

    std::string Name(Copy copy) const override;
    Read ReadCopy(Copy copy, std::string& out, std::string& why) override;
    Replaced Replace(std::string_view data, bool keepBackup, std::string& why,
                     std::string& note) override;
    bool KeepAside(Copy copy, std::string_view suffix, std::string& keptAs,
                   std::string& why) override;

  private:
    const std::string path_;
};

}  // namespace qv
