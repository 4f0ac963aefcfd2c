#pragma once

#include <string>

#include "platform/PrefMedium.h"

namespace qv {

// The browser's storage (localStorage) as the store's medium: two keys, the main copy and the
// backup, each holding the whole saved form with its own checksum. One setItem replaces a
// whole value or nothing, so the main copy is always the old save or the new one.
//
// A browser that keeps no site data for the page (blocked by the player, or storage off)
// throws on any touch of the storage: there is then nothing to read, and every save fails
// with that reason, so the game plays on and says its progress is not being saved.
class WebStorageMedium final : public PrefMedium {
  public:
    explicit WebStorageMedium(std::string key) : key_(std::move(key)) {}

    // Every save from now on fails with `why`; reads go on (another tab owns the save).
    void StopSaving(std::string why) { stopped_ = std::move(why); }

    std::string Name(Copy copy) const override;
    Read ReadCopy(Copy copy, std::string& out, std::string& why) override;
    Replaced Replace(std::string_view data, bool keepBackup, std::string& why,
                     std::string& note) override;
    bool KeepAside(Copy copy, std::string_view suffix, std::string& keptAs,
                   std::string& why) override;

  private:
    std::string key_;
    std::string stopped_;
};

}  // namespace qv
