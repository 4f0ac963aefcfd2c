#include "platform/web/WebStorageMedium.h"

#include <cstdint>
#include <cstdlib>

extern "C" {
std::uint8_t* qv_store_read(const char* key, int* length);
int qv_store_replace(const char* mainKey, const char* backupKey, const char* data, int length,
                     int keepBackup);
}

namespace qv {

namespace {
constexpr const char* kNoSiteData = "the browser keeps no data for this site: site data is blocked";
}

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
    std::free(bytes);
    return Read::Ok;
}

PrefMedium::Replaced WebStorageMedium::Replace(std::string_view data, bool keepBackup,
                                               std::string& why, std::string& note) {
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
    if (result == 2) note = "cannot keep " + key_ + " as backup: the browser's storage is full";
    return Replaced::Done;
}

}  // namespace qv
