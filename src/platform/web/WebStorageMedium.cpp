/*
 * Keeps the save in browser storage under a main and a backup key, turning the page's result codes
 * into the store's own results. Reading tells a copy that is not there from one that cannot be
 * read. Replacing can succeed with a note when only the backup was lost. Keeping a copy aside
 * searches for a free name, so nothing kept earlier is overwritten.
 */
#include "platform/web/WebStorageMedium.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" {
std::uint8_t* qv_store_read(const char* key, int* length);
int qv_store_replace(const char* mainKey, const char* backupKey, const char* data, int length,
                     int keepBackup);
int qv_store_keep_aside(const char* fromKey, const char* toKey);
}

namespace qv {

namespace {
constexpr const char* kNoSiteData = "the browser keeps no data for this site: site data is blocked";
}

// With the key "save", the main copy is "save" and the backup "save.bak".
std::string WebStorageMedium::Name(Copy copy) const {
    return copy == Copy::Main ? key_ : key_ + ".bak";
}

PrefMedium::Read WebStorageMedium::ReadCopy(Copy copy, std::string& out, std::string& why) {
    int length = 0;
    std::uint8_t* bytes = qv_store_read(Name(copy).c_str(), &length);
    if (!bytes) {
        // Storage that is off holds nothing the game could have saved: a first visit, not a
        // damaged save.
        if (length == -1 || length == -3) return Read::Missing;
        why = "the browser's storage cannot be read";
        return Read::Failed;
    }
    out.assign(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
    // The page allocated this buffer and it is ours to free, once its bytes are copied.
    std::free(bytes);
    return Read::Ok;
}

PrefMedium::Replaced WebStorageMedium::Replace(std::string_view data, bool keepBackup,
                                               std::string& why, std::string& note) {
    // Checked before the storage is touched, so a stopped medium leaves both copies as they are.
    if (!stopped_.empty()) {
        why = stopped_;
        return Replaced::Failed;
    }
    const int result = qv_store_replace(Name(Copy::Main).c_str(), Name(Copy::Backup).c_str(),
                                        data.data(), static_cast<int>(data.size()), keepBackup);
    if (result == 3) {
        why = kNoSiteData;
        return Replaced::Failed;
    }
    if (result == 1) {
        why = "the browser's storage refused " + key_ + " (full, or storage is off)";
        return Replaced::Failed;
    }
    // The new save is in place here and only the backup is missing, so this is a note and not a
    // failure.
    if (result == 2) note = "cannot keep " + key_ + " as backup: the browser's storage is full";
    return Replaced::Done;
}

bool WebStorageMedium::KeepAside(Copy copy, std::string_view suffix, std::string& keptAs,
                                 std::string& why) {
    const std::string from = Name(copy);
    // For "save" and the suffix ".bad" the names tried are "save.bad", "save.bad-2" and so on up
    // to "save.bad-100".
    for (int n = 1; n <= 100; ++n) {
        std::string to = from + std::string(suffix);
        if (n > 1) to += "-" + std::to_string(n);
        const int result = qv_store_keep_aside(from.c_str(), to.c_str());
        if (result == 1) continue;  // the name is taken
        // Only a taken name is worth another try; any other refusal ends the search.
        if (result != 0) {
            why = "the browser's storage refused to keep " + from + " as " + to;
            return false;
        }
        keptAs = std::move(to);
        return true;
    }
    why = "no free name to keep " + from + " under";
    return false;
}

}  // namespace qv
