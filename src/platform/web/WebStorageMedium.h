#pragma once

#include <string>

#include "platform/PrefMedium.h"

namespace qv {

// The browser's storage (localStorage) as the store's medium: two keys, the main copy and the
// backup, each holding the whole saved form with its own checksum. One setItem replaces a
// whole value or nothing, so the main copy is always the old save or the new one.
class WebStorageMedium final : public PrefMedium {
  public:
    explicit WebStorageMedium(std::string key) : key_(std::move(key)) {}

    std::string Name(Copy copy) const override;
    Read ReadCopy(Copy copy, std::string& out, std::string& why) override;
    Replaced Replace(std::string_view data, bool keepBackup, std::string& why,
                     std::string& note) override;
    bool KeepAside(Copy copy, std::string_view suffix, std::string& keptAs,
                   std::string& why) override;

  private:
    std::string key_;
};

}  // namespace qv
