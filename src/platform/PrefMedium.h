#pragma once

#include <string>
#include <string_view>

namespace qv {

// Where a preference store's saved form lives: a main copy and a backup that holds the main
// copy before the last replacement. The store decides what goes in and whether the old main
// copy is good enough to keep; a medium only reads and replaces. Files on the desktop, the
// browser's storage on the web.
class PrefMedium {
  public:
    enum class Copy { Main, Backup };
    enum class Read { Ok, Missing, Failed };
    enum class Replaced {
        Done,             // the main copy holds the new data
        Unconfirmed,      // it holds it, but may not survive a power cut (logged as why)
        Failed,           // nothing changed
        FailedMainMoved,  // the old main copy became the backup; no main copy now
    };

    virtual ~PrefMedium() = default;
    // Names each copy for log lines (a file path, a storage key).
    virtual std::string Name(Copy copy) const = 0;
    // The whole of one copy into `out`; `why` says what went wrong for Failed.
    virtual Read ReadCopy(Copy copy, std::string& out, std::string& why) = 0;
    // Makes `data` the main copy in one step; with `keepBackup` the main copy it replaces
    // becomes the backup first. `note` receives a problem worth a log line that did not stop
    // the replacement (the backup could not be kept).
    virtual Replaced Replace(std::string_view data, bool keepBackup, std::string& why,
                             std::string& note) = 0;
    // Moves one copy out of the way, to its name followed by `suffix` (with "-2", "-3", ...
    // added while that name is taken), so that saving does not replace it. `keptAs` receives
    // the new name, `why` what went wrong when it returns false.
    virtual bool KeepAside(Copy copy, std::string_view suffix, std::string& keptAs,
                           std::string& why) = 0;
};

}  // namespace qv
