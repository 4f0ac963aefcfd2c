#include "platform/FilePrefMedium.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <utility>

#include "platform/DurableFile.h"

namespace qv {

namespace {

// Far above any save this game writes; guards against reading something that is not ours.
constexpr off_t kMaxFileBytes = 64 << 20;

}  // namespace

FilePrefMedium::FilePrefMedium(std::string path) : path_(std::move(path)) {}

std::string FilePrefMedium::Name(Copy copy) const {
    return copy == Copy::Main ? path_ : path_ + ".bak";
}

PrefMedium::Read FilePrefMedium::ReadCopy(Copy copy, std::string& out, std::string& why) {
    switch (ReadWholeFile(Name(copy), out, why, kMaxFileBytes)) {
        case ReadResult::Ok:
            return Read::Ok;
        case ReadResult::Missing:
            return Read::Missing;
        case ReadResult::Failed:
            break;
    }
    return Read::Failed;
}

PrefMedium::Replaced FilePrefMedium::Replace(std::string_view data, bool keepBackup,
                                             std::string& why, std::string& note) {
    const std::string tmp = path_ + ".tmp";
    const std::string backup = path_ + ".bak";
    if (!WriteDurably(tmp, data, why)) {
        ::unlink(tmp.c_str());
        return Replaced::Failed;
    }
    bool moved = false;
    if (keepBackup) {
        if (::rename(path_.c_str(), backup.c_str()) == 0) {
            moved = true;  // nothing is at path until the next rename
        } else if (const int err = errno; err != ENOENT) {
            // The older backup is still good; saving matters more than a fresh backup.
            note = ErrnoText("cannot keep " + path_ + " as backup", err);
        }
    }
    if (::rename(tmp.c_str(), path_.c_str()) != 0) {
        const int err = errno;
        why = ErrnoText("cannot rename " + tmp + " to " + path_, err);
        ::unlink(tmp.c_str());
        return moved ? Replaced::FailedMainMoved : Replaced::Failed;
    }
    return SyncFolderOf(path_, why) ? Replaced::Done : Replaced::Unconfirmed;
}

bool FilePrefMedium::KeepAside(Copy copy, std::string_view suffix, std::string& keptAs,
                               std::string& why) {
    const std::string from = Name(copy);
    for (int n = 1; n <= 100; ++n) {
        std::string to = from + std::string(suffix);
        if (n > 1) {
            to += '-';
            to += std::to_string(n);
        }
        // Never over another file: it may be a copy kept before.
        struct stat st {};
        if (::lstat(to.c_str(), &st) == 0) continue;
        if (::rename(from.c_str(), to.c_str()) != 0) {
            const int err = errno;
            why = ErrnoText("cannot rename " + from + " to " + to, err);
            return false;
        }
        keptAs = std::move(to);
        std::string ignored;  // kept or not, the old name is free now
        SyncFolderOf(path_, ignored);
        return true;
    }
    why = "no free name to keep " + from + " under";
    return false;
}

}  // namespace qv
