#include "platform/DurableFile.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace qv {

std::string ErrnoText(std::string_view what, int err) {
    return std::string(what) + ": " + std::generic_category().message(err);
}

ReadResult ReadWholeFile(const std::string& path, std::string& out, std::string& why,
                         off_t maxBytes) {
    out.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        if (err == ENOENT) return ReadResult::Missing;
        why = ErrnoText("unreadable", err);
        return ReadResult::Failed;
    }
    ReadResult result = ReadResult::Ok;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        why = ErrnoText("unreadable", err);
        result = ReadResult::Failed;
    } else if (!S_ISREG(st.st_mode) || st.st_size > maxBytes) {
        why = "not a regular file of sensible size";
        result = ReadResult::Failed;
    } else {
        // One byte more than the size, so the end of the file is seen without a resize.
        out.resize(static_cast<std::size_t>(st.st_size) + 1);
        std::size_t got = 0;
        while (got < out.size()) {
            const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                const int err = errno;
                why = ErrnoText("unreadable", err);
                result = ReadResult::Failed;
                break;
            }
            if (n == 0) break;
            got += static_cast<std::size_t>(n);
        }
        if (result == ReadResult::Ok && got == out.size()) {
            why = "changed while being read";
            result = ReadResult::Failed;
        }
        out.resize(got);
    }
    ::close(fd);
    return result;
}

namespace {

// Returns 0 or the errno of the failure.
int WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return EIO;
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

}  // namespace

bool WriteDurably(const std::string& path, std::string_view data, std::string& why) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        const int err = errno;
        why = ErrnoText("cannot create " + path, err);
        return false;
    }
    int err = WriteAll(fd, data);
    if (err != 0) {
        why = ErrnoText("cannot write " + path, err);
    } else if (::fsync(fd) != 0) {
        err = errno;
        why = ErrnoText("cannot sync " + path, err);
    }
    if (::close(fd) != 0 && err == 0) {
        err = errno;
        why = ErrnoText("cannot close " + path, err);
    }
    return err == 0;
}

bool SyncFolderOf(const std::string& path, std::string& why) {
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    const std::string dir = parent.empty() ? std::string(1, '.') : parent.string();
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        why = ErrnoText("cannot open folder " + dir, err);
        return false;
    }
    bool ok = true;
    // Some file systems cannot sync a folder; the renames are then as durable as they get.
    if (::fsync(fd) != 0) {
        const int err = errno;
        if (err != EINVAL) {
            why = ErrnoText("cannot sync folder " + dir, err);
            ok = false;
        }
    }
    ::close(fd);
    return ok;
}

bool WriteFile(const std::string& path, std::span<const std::uint8_t> bytes) {
    if (path.empty() || path.back() == '/') return false;
    std::string tmp = path + ".tmp-XXXXXX";
    // mkostemp creates the file exclusively with mode 0600, so nothing can be waiting there.
    const int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = WriteAll(fd, std::string_view(reinterpret_cast<const char*>(bytes.data()),
                                            bytes.size())) == 0;
    // The data must be on disk before the rename makes it the file.
    if (ok && ::fsync(fd) != 0) ok = false;
    if (::close(fd) != 0) ok = false;
    if (ok && std::rename(tmp.c_str(), path.c_str()) != 0) ok = false;
    if (!ok) {
        ::unlink(tmp.c_str());
        return false;
    }
    // The file is in place; a folder that cannot be synced leaves the rename as durable as the
    // file system makes it, which is no reason to call the write failed.
    std::string ignored;
    SyncFolderOf(path, ignored);
    return true;
}

bool WriteFile(const std::string& path, std::string_view text) {
    return WriteFile(path, std::span<const std::uint8_t>(
                               reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

}  // namespace qv
