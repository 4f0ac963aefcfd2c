#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "platform/PrefFormat.h"
#include "platform/PrefMedium.h"

namespace qv {

class Log;

// The persistent preference store: string keys to one 32-bit int, 32-bit float or string each.
// It is both the save game and the channel between components, so reads and writes are
// in-memory, allocation-free for existing keys and safe from any thread. Saving is the store's
// own business: Tick writes at most about once a second while something changed, SaveNow at
// once (pause, exit). A save replaces the main copy on its medium (files on the desktop:
// FilePrefMedium) and keeps the previous good copy as the backup, so a kill at any point leaves
// a good copy to load. The saved form is PrefFormat's.
class PrefStore {
  public:
    using Value = PrefValue;

    // An empty path keeps the store in memory only; it is never loaded or saved.
    explicit PrefStore(std::string path = {}, Log* log = nullptr);
    // Saved on another medium (the browser's storage) with the same format and the same
    // replace-with-backup rules; path() is then the medium's name for its main copy.
    explicit PrefStore(std::unique_ptr<PrefMedium> medium, Log* log = nullptr);
    ~PrefStore();

    PrefStore(const PrefStore&) = delete;
    PrefStore& operator=(const PrefStore&) = delete;

    // Replaces the contents with the file at path, or with the backup when the file is missing
    // or damaged (one log line says which), or with nothing. Returns true if a file was read.
    // When no copy could be read but one exists, each unreadable copy is moved aside under its
    // name with the time added, so that the fresh game saved next does not destroy it.
    bool Load();

    // What the last load did with copies it could not read, handed out once so that the
    // player is told once: the names they were kept under, and why one could not be kept.
    struct Unreadable {
        std::vector<std::string> keptAs;
        std::string problem;  // empty when every unreadable copy was kept
    };
    std::optional<Unreadable> TakeUnreadable();

    // A missing key, or one that holds another type, reads the default.
    int32_t GetInt(std::string_view key, int32_t def = 0) const;
    float GetFloat(std::string_view key, float def = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view def = {}) const;
    // Like GetString, but copies into `out`, reusing its capacity: no allocation for a caller
    // that keeps its buffer, however long the value.
    void GetStringInto(std::string_view key, std::string& out, std::string_view def = {}) const;

    // The last write wins whatever its type. Writing the value a key already holds changes
    // nothing and does not make the store dirty.
    void SetInt(std::string_view key, int32_t v);
    void SetFloat(std::string_view key, float v);
    void SetString(std::string_view key, std::string_view v);

    std::optional<Value> Get(std::string_view key) const;
    std::vector<std::pair<std::string, Value>> Snapshot() const;  // sorted by key

    void Clear();  // empties the store and marks it dirty
    bool Dirty() const;

    // Writes the store now. False (logged) on failure, and false without a log when the store is
    // memory-only; the store stays dirty unless the file now holds what it held at the write.
    bool SaveNow();
    // Called once per frame: saves when dirty and about a second has passed since the last try.
    void Tick(double nowSeconds);

    const std::string& path() const { return path_; }
    // Why the last save failed; empty once a save succeeds. Cheap to poll every frame.
    bool saveFailing() const { return saveFailing_.load(std::memory_order_relaxed); }
    std::string saveProblem() const;

  private:
    using Map = PrefMap;

    // Whether the file at path may be rotated into the backup: only a file known to be good.
    enum class MainFile { Unchecked, Good, NotGood };

    bool SaveLocked();
    void KeepUnreadable(bool main, bool backup);
    bool SaveFailed(const std::string& why);
    void Report(const std::string& line) const;

    const std::string path_;
    Log* const log_;
    const std::unique_ptr<PrefMedium> medium_;  // null: memory only

    mutable std::mutex mutex_;  // guards values_, version_, savedVersion_
    Map values_;
    uint64_t version_ = 0;       // bumped by every change
    uint64_t savedVersion_ = 0;  // the version the file holds

    std::mutex saveMutex_;  // serialises Load, SaveNow and Tick; guards the fields below
    MainFile mainFile_ = MainFile::Unchecked;
    bool triedSave_ = false;
    double lastSaveTry_ = 0.0;
    std::string saveProblem_;               // guarded by mutex_
    std::optional<Unreadable> unreadable_;  // guarded by mutex_
    std::atomic<bool> saveFailing_{false};
};

}  // namespace qv
