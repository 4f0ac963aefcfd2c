#pragma once

#include <sys/types.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace qv {

// Files that survive a crash or a power cut: every writer of the engine goes through here.

// "what: <the error's text>". Callers copy errno into a local first: building the message
// may disturb it.
std::string ErrnoText(std::string_view what, int err);

enum class ReadResult { Ok, Missing, Failed };
// The whole of a regular file of at most `maxBytes` into `out`; `why` says what went wrong
// for Failed (a file that changed while being read fails too).
ReadResult ReadWholeFile(const std::string& path, std::string& out, std::string& why,
                         off_t maxBytes);

// Creates or truncates `path` (owner-only) with `data` and syncs it to disk before returning,
// so that a rename of it afterwards cannot expose a part.
bool WriteDurably(const std::string& path, std::string_view data, std::string& why);

// Makes renames in the folder of `path` durable. A file system that cannot sync a folder
// counts as success: the renames are then as durable as they get.
bool SyncFolderOf(const std::string& path, std::string& why);

// Writes a whole file atomically: a private temporary file beside `path` is written, synced
// and renamed over it, and the folder synced, so readers see the old file or the new one,
// never a part. The new file is readable by its owner only. False on any failure, and the old
// file is then untouched.
bool WriteFile(const std::string& path, std::span<const std::uint8_t> bytes);
bool WriteFile(const std::string& path, std::string_view text);

}  // namespace qv
