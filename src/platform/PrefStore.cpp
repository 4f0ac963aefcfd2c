/*
 * Keeps preferences in a map in memory and mirrors them to a PrefMedium. Getters and setters touch
 * only the map, under mutex_; a change raises version_, and the store is dirty while that differs
 * from savedVersion_. Tick and SaveNow copy the map under mutex_ and write the copy with only
 * saveMutex_ held, so slow storage does not block the getters. Where both locks are needed,
 * saveMutex_ is taken first; the reverse order could deadlock. Load tries the main copy, then the
 * backup, and moves unreadable copies aside if neither is good.
 */
#include "platform/PrefStore.h"

#include <algorithm>
#include <ctime>

#include "platform/CharConv.h"
#include "platform/FilePrefMedium.h"
#include "platform/Log.h"

namespace qv {

namespace {

enum class FileState { Good, Missing, Bad };

// Missing is kept apart from Bad because a missing copy is normal on a first run. A copy that
// cannot be read counts as Bad, just like one with damaged contents.
FileState LoadCopy(PrefMedium& medium, PrefMedium::Copy copy, PrefMap& out, std::string& why) {
    std::string data;
    switch (medium.ReadCopy(copy, data, why)) {
        case PrefMedium::Read::Missing:
            return FileState::Missing;
        case PrefMedium::Read::Failed:
            return FileState::Bad;
        case PrefMedium::Read::Ok:
            break;
    }
    if (PrefFormat::Read(data, out, why)) return FileState::Good;
    out.clear();  // no half-read file leaks into the store
    return FileState::Bad;
}

// The local time as "20261226-023000", for the names of copies kept aside.
std::string TimeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (!::localtime_r(&now, &local)) return std::to_string(now);
    char text[32];
    return std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local) ? text : std::to_string(now);
}

}  // namespace

// An empty path gives no medium: values then live in memory only, Load and SaveNow return false
// and Tick does nothing. medium_ is built from path_, so path_ must be initialized first.
PrefStore::PrefStore(std::string path, Log* log)
    : path_(std::move(path)),
      log_(log),
      medium_(path_.empty() ? nullptr : std::make_unique<FilePrefMedium>(path_)) {}

PrefStore::PrefStore(std::unique_ptr<PrefMedium> medium, Log* log)
    : path_(medium ? medium->Name(PrefMedium::Copy::Main) : std::string()),
      log_(log),
      medium_(std::move(medium)) {}

// Does not save. Changes since the last successful save are lost unless SaveNow is called first.
PrefStore::~PrefStore() = default;

void PrefStore::Report(const std::string& line) const {
    if (log_) log_->Write(line);
}

bool PrefStore::Load() {
    if (!medium_) return false;
    // Held for the whole load, so no save can replace a copy while it is being read. It also
    // guards mainFile_.
    std::lock_guard saveLock(saveMutex_);

    const std::string backup = medium_->Name(PrefMedium::Copy::Backup);
    Map loaded;
    std::string why;
    const FileState main = LoadCopy(*medium_, PrefMedium::Copy::Main, loaded, why);
    // Decides whether the next save may turn the main copy into the backup. After loading from the
    // backup it may not, or the damaged main copy would overwrite the good one.
    mainFile_ = main == FileState::Good ? MainFile::Good : MainFile::NotGood;

    bool read = main == FileState::Good;
    bool fromBackup = false;
    if (!read) {
        std::string backupWhy;
        const FileState bak = LoadCopy(*medium_, PrefMedium::Copy::Backup, loaded, backupWhy);
        const std::string head =
            "PrefStore: " + path_ +
            (main == FileState::Missing ? " is missing" : " is damaged (" + why + ")");
        if (bak == FileState::Good) {
            Report(head + "; loaded the backup " + backup);
            read = fromBackup = true;
        } else if (bak == FileState::Bad) {
            Report(head + " and the backup " + backup + " is damaged too (" + backupWhy +
                   "); starting with an empty store");
        } else if (main == FileState::Bad) {
            Report(head + " and there is no backup; starting with an empty store");
        }
        // Both missing is a fresh install: nothing to report.
        if (!read && (main == FileState::Bad || bak == FileState::Bad))
            KeepUnreadable(main == FileState::Bad, bak == FileState::Bad);
    }

    {
        std::lock_guard lock(mutex_);
        values_.swap(loaded);
        // With version_ going from 4 to 5, a load from the backup leaves savedVersion_ at 4, so
        // the next due Tick rewrites the main copy. When nothing could be read, the store becomes
        // empty but not dirty, and Tick writes nothing until something changes.
        ++version_;
        // Rewrite a main file that did not hold what we now hold; otherwise we are in step.
        savedVersion_ = fromBackup ? version_ - 1 : version_;
    }
    return read;  // `loaded` (the old contents) is freed here, outside the lock
}

// The fresh game saved after this load would replace what could not be read: it may be a
// player's whole progress, for someone to recover by hand.
void PrefStore::KeepUnreadable(bool main, bool backup) {
    // One time stamp for both copies, so their names show that they belong together.
    const std::string suffix = ".unreadable-" + TimeStamp();
    Unreadable result;
    for (const auto& [copy, bad] :
         {std::pair{PrefMedium::Copy::Main, main}, std::pair{PrefMedium::Copy::Backup, backup}}) {
        if (!bad) continue;
        std::string keptAs, why;
        if (medium_->KeepAside(copy, suffix, keptAs, why)) {
            Report("PrefStore: kept the unreadable " + medium_->Name(copy) + " as " + keptAs);
            result.keptAs.push_back(std::move(keptAs));
        } else {
            Report("PrefStore: cannot keep the unreadable " + medium_->Name(copy) + ", " + why);
            // If both moves fail, only the backup's reason stays here; the log has both.
            result.problem = why;
        }
    }
    std::lock_guard lock(mutex_);
    // Set even when no copy could be moved, so that TakeUnreadable still passes on the problem.
    unreadable_ = std::move(result);
}

std::optional<PrefStore::Unreadable> PrefStore::TakeUnreadable() {
    std::lock_guard lock(mutex_);
    // Hands the result out once; a second call gets nullopt until another load sets it again.
    return std::exchange(unreadable_, std::nullopt);
}

// Never converts between types: a key stored as a float gives `def` here, the same as a missing
// key. The other typed getters follow the same rule.
int32_t PrefStore::GetInt(std::string_view key, int32_t def) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    const auto* v = std::get_if<int32_t>(&it->second);
    return v ? *v : def;
}

float PrefStore::GetFloat(std::string_view key, float def) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    const auto* v = std::get_if<float>(&it->second);
    return v ? *v : def;
}

std::string PrefStore::GetString(std::string_view key, std::string_view def) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return std::string(def);
    const auto* v = std::get_if<std::string>(&it->second);
    return v ? *v : std::string(def);
}

// Fills the caller's string, so repeated reads into the same one can reuse its capacity.
void PrefStore::GetStringInto(std::string_view key, std::string& out, std::string_view def) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    const auto* v = it == values_.end() ? nullptr : std::get_if<std::string>(&it->second);
    if (v) {
        out.assign(*v);
    } else {
        out.assign(def);
    }
}

// Storing an equal value returns before version_ is raised, so setting the same number every frame
// causes no saves. A value of another type is replaced, and that counts as a change.
void PrefStore::SetInt(std::string_view key, int32_t v) {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), v);
    } else if (auto* cur = std::get_if<int32_t>(&it->second)) {
        if (*cur == v) return;
        *cur = v;
    } else {
        it->second.emplace<int32_t>(v);  // frees a string, never allocates
    }
    ++version_;
}

void PrefStore::SetFloat(std::string_view key, float v) {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), v);
    } else if (auto* cur = std::get_if<float>(&it->second)) {
        // Bitwise, so -0.0 replaces 0.0 and a NaN is not rewritten forever.
        if (BitCast<uint32_t>(*cur) == BitCast<uint32_t>(v)) return;
        *cur = v;
    } else {
        it->second.emplace<float>(v);
    }
    ++version_;
}

void PrefStore::SetString(std::string_view key, std::string_view v) {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::piecewise_construct, std::forward_as_tuple(key),
                        std::forward_as_tuple(std::in_place_type<std::string>, v));
    } else if (auto* cur = std::get_if<std::string>(&it->second)) {
        if (*cur == v) return;
        cur->assign(v);  // reuses the capacity the value already has
    } else {
        it->second.emplace<std::string>(v);
    }
    ++version_;
}

// Returns a copy, which stays valid after the lock is released and the map changes.
std::optional<PrefStore::Value> PrefStore::Get(std::string_view key) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

std::vector<std::pair<std::string, PrefStore::Value>> PrefStore::Snapshot() const {
    std::vector<std::pair<std::string, Value>> out;
    {
        std::lock_guard lock(mutex_);
        out.assign(values_.begin(), values_.end());
    }
    // Sorted after the lock is released to keep it short. The hash map has no useful order of its
    // own.
    std::sort(out.begin(), out.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    return out;
}

void PrefStore::Clear() {
    // Declared before the lock, so it is destroyed after it: the old entries are freed once other
    // threads can use the store again.
    Map old;
    std::lock_guard lock(mutex_);
    values_.swap(old);
    ++version_;
}

bool PrefStore::Dirty() const {
    std::lock_guard lock(mutex_);
    return version_ != savedVersion_;
}

// Writes even when nothing has changed, and neither obeys nor restarts the interval that Tick
// keeps.
bool PrefStore::SaveNow() {
    if (!medium_) return false;
    std::lock_guard saveLock(saveMutex_);
    return SaveLocked();
}

void PrefStore::Tick(double nowSeconds) {
    // Dirty is checked before saveMutex_ is taken, so a Tick with nothing to save does not wait
    // for a save running on another thread.
    if (!medium_ || !Dirty()) return;
    std::lock_guard saveLock(saveMutex_);
    constexpr double kSaveInterval = 1.0;
    // A clock that went backwards counts as time passed.
    if (triedSave_ && nowSeconds >= lastSaveTry_ && nowSeconds - lastSaveTry_ < kSaveInterval) {
        return;
    }
    // Failed saves wait out the interval too, so a full disk is not retried every frame.
    triedSave_ = true;
    // Recorded before the attempt, whatever its result. After a try at 10.0, a Tick at 10.6
    // returns and one at 11.0 saves.
    lastSaveTry_ = nowSeconds;
    SaveLocked();
}

// The caller must hold saveMutex_, which protects mainFile_ and keeps two saves from overlapping.
bool PrefStore::SaveLocked() {
    uint64_t version = 0;
    std::vector<std::pair<std::string, Value>> entries;
    {
        std::lock_guard lock(mutex_);
        // Read under the same lock as the entries, so the number describes exactly the values
        // being written.
        version = version_;
        entries.assign(values_.begin(), values_.end());
    }
    // Gives the same values the same text whatever the order in the hash map.
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    const std::string data = PrefFormat::Write(entries);

    // Only a copy known to be good may become the backup; a damaged one is simply replaced.
    if (mainFile_ == MainFile::Unchecked) {
        // Happens when a save comes before any Load. The main copy is read into a throwaway map
        // just to judge it; the store's values stay as they are.
        Map probe;
        std::string ignored;
        mainFile_ = LoadCopy(*medium_, PrefMedium::Copy::Main, probe, ignored) == FileState::Good
                        ? MainFile::Good
                        : MainFile::NotGood;
    }
    std::string why, note;
    const PrefMedium::Replaced replaced =
        medium_->Replace(data, mainFile_ == MainFile::Good, why, note);
    if (!note.empty()) Report("PrefStore: " + note);
    switch (replaced) {
        case PrefMedium::Replaced::FailedMainMoved:
            // The old main copy is now the backup and no main copy is left, so the next save must
            // not ask for a backup to be kept.
            mainFile_ = MainFile::NotGood;
            [[fallthrough]];
        case PrefMedium::Replaced::Failed:
            Report("PrefStore: save failed, " + why);
            return SaveFailed(why);
        case PrefMedium::Replaced::Unconfirmed:
            // The new data is in place and may become the next backup, but savedVersion_ stays
            // behind, so Tick writes again after the interval.
            mainFile_ = MainFile::Good;
            Report("PrefStore: save not confirmed, " + why);
            return SaveFailed(why);
        case PrefMedium::Replaced::Done:
            mainFile_ = MainFile::Good;
            break;
    }

    std::lock_guard lock(mutex_);
    // The version from the snapshot, not the current one. If version 7 was written while a setter
    // raised it to 8, the store stays dirty and the newer value is saved later.
    savedVersion_ = version;
    saveProblem_.clear();
    saveFailing_.store(false, std::memory_order_relaxed);
    return true;
}

// Leaves savedVersion_ alone, so unsaved changes stay dirty and are tried again.
bool PrefStore::SaveFailed(const std::string& why) {
    std::lock_guard lock(mutex_);
    saveProblem_ = why;
    saveFailing_.store(true, std::memory_order_relaxed);
    return false;
}

std::string PrefStore::saveProblem() const {
    std::lock_guard lock(mutex_);
    return saveProblem_;
}

}  // namespace qv
