#include "platform/PrefStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "platform/CharConv.h"
#include "platform/Log.h"

namespace qv {

namespace {

// File layout, one record per line, fields split by tabs:
//   QVPREFS <version>
//   i|f|s <key> <value>          (one line per key, sorted by key)
//   end <entry count> <crc32 of every byte before this line, 8 hex digits>
// Keys and strings are escaped so that no raw newline or tab remains; everything else, including
// UTF-8, is kept as is. A file that is cut short loses its last line and fails the check.
constexpr std::string_view kMagic = "QVPREFS";
constexpr int kVersion = 1;
constexpr std::string_view kFooterTag = "end";
// Far above any save this game writes; guards against reading something that is not ours.
constexpr off_t kMaxFileBytes = 64 << 20;

constexpr std::array<uint32_t, 256> MakeCrcTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}
constexpr std::array<uint32_t, 256> kCrcTable = MakeCrcTable();

uint32_t Crc32(std::string_view data) {
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : data) c = kCrcTable[(c ^ b) & 0xFFu] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

constexpr char kHex[] = "0123456789abcdef";

void AppendHex32(std::string& out, uint32_t v) {
    for (int shift = 28; shift >= 0; shift -= 4) out += kHex[(v >> shift) & 0xFu];
}

std::optional<uint32_t> ParseHex32(std::string_view s) {
    if (s.size() != 8) return std::nullopt;
    uint32_t v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, 16);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

void AppendEscaped(std::string& out, std::string_view s) {
    for (char ch : s) {
        auto b = static_cast<unsigned char>(ch);
        switch (ch) {
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                if (b < 0x20 || b == 0x7F) {
                    out += "\\x";
                    out += kHex[b >> 4];
                    out += kHex[b & 0xFu];
                } else {
                    out += ch;
                }
        }
    }
}

bool Unescape(std::string_view s, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\') {
            out += s[i];
            continue;
        }
        if (++i == s.size()) return false;
        switch (s[i]) {
            case '\\':
                out += '\\';
                break;
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case 'r':
                out += '\r';
                break;
            case 'x': {
                if (s.size() - i < 3) return false;
                unsigned v = 0;
                auto [end, ec] = std::from_chars(s.data() + i + 1, s.data() + i + 3, v, 16);
                if (ec != std::errc() || end != s.data() + i + 3) return false;
                out += static_cast<char>(v);
                i += 2;
                break;
            }
            default:
                return false;
        }
    }
    return true;
}

// Shortest decimal text that reads back to the same float; NaN keeps its exact bits.
void AppendFloat(std::string& out, float v) {
    if (std::isnan(v)) {
        out += "nan";
        AppendHex32(out, BitCast<uint32_t>(v));
        return;
    }
    out += FloatToShortest(v);
}

std::optional<float> ParseFloat(std::string_view s) {
    if (s.starts_with("nan")) {
        auto bits = ParseHex32(s.substr(3));
        if (!bits) return std::nullopt;
        float v = BitCast<float>(*bits);
        if (!std::isnan(v)) return std::nullopt;
        return v;
    }
    float v = 0.0f;
    if (!FloatFromChars(s, v)) return std::nullopt;
    return v;
}

template <typename Int>
std::optional<Int> ParseDecimal(std::string_view s) {
    Int v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return std::nullopt;
    return v;
}

std::string Serialize(const std::vector<std::pair<std::string, PrefStore::Value>>& entries) {
    std::string out;
    out += kMagic;
    out += '\t';
    out += std::to_string(kVersion);
    out += '\n';
    for (const auto& [key, value] : entries) {
        const char tag = value.index() == 0 ? 'i' : value.index() == 1 ? 'f' : 's';
        out += tag;
        out += '\t';
        AppendEscaped(out, key);
        out += '\t';
        if (auto* i = std::get_if<int32_t>(&value)) {
            out += std::to_string(*i);
        } else if (auto* f = std::get_if<float>(&value)) {
            AppendFloat(out, *f);
        } else {
            AppendEscaped(out, std::get<std::string>(value));
        }
        out += '\n';
    }
    const uint32_t crc = Crc32(out);
    out += kFooterTag;
    out += '\t';
    out += std::to_string(entries.size());
    out += '\t';
    AppendHex32(out, crc);
    out += '\n';
    return out;
}

// Splits a line at tabs into exactly `n` fields.
template <std::size_t N>
bool SplitFields(std::string_view line, std::array<std::string_view, N>& fields) {
    for (std::size_t k = 0; k < N; ++k) {
        const std::size_t tab = line.find('\t');
        if (k + 1 == N) {
            if (tab != std::string_view::npos) return false;
            fields[k] = line;
        } else {
            if (tab == std::string_view::npos) return false;
            fields[k] = line.substr(0, tab);
            line.remove_prefix(tab + 1);
        }
    }
    return true;
}

bool Fail(std::string& why, std::string reason) {
    why = std::move(reason);
    return false;
}

template <typename MapT>
bool Parse(std::string_view data, MapT& out, std::string& why) {
    out.clear();
    if (data.empty()) return Fail(why, "empty file");
    if (data.size() < 2 || data.back() != '\n') return Fail(why, "truncated, no final newline");

    const std::size_t footerStart = data.rfind('\n', data.size() - 2) + 1;  // npos + 1 == 0
    std::array<std::string_view, 3> footer;
    if (!SplitFields(data.substr(footerStart, data.size() - 1 - footerStart), footer) ||
        footer[0] != kFooterTag) {
        return Fail(why, "truncated, no end line");
    }
    const auto count = ParseDecimal<std::size_t>(footer[1]);
    const auto crc = ParseHex32(footer[2]);
    if (!count || !crc) return Fail(why, "malformed end line");
    std::string_view body = data.substr(0, footerStart);
    if (Crc32(body) != *crc) return Fail(why, "checksum mismatch");

    std::size_t lineNo = 0;
    std::string key, text;
    while (!body.empty()) {
        const std::size_t nl = body.find('\n');
        std::string_view line = body.substr(0, nl);
        body.remove_prefix(nl + 1);
        ++lineNo;
        if (lineNo == 1) {
            std::array<std::string_view, 2> header;
            if (!SplitFields(line, header) || header[0] != kMagic) {
                return Fail(why, "not a preference file");
            }
            if (ParseDecimal<int>(header[1]) != kVersion) {
                return Fail(why, "unsupported version " + std::string(header[1]));
            }
            continue;
        }
        const std::string bad = "bad entry on line " + std::to_string(lineNo);
        std::array<std::string_view, 3> f;
        if (!SplitFields(line, f) || f[0].size() != 1 || !Unescape(f[1], key)) {
            return Fail(why, bad);
        }
        PrefStore::Value value;
        switch (f[0][0]) {
            case 'i': {
                auto v = ParseDecimal<int32_t>(f[2]);
                if (!v) return Fail(why, bad);
                value = *v;
                break;
            }
            case 'f': {
                auto v = ParseFloat(f[2]);
                if (!v) return Fail(why, bad);
                value = *v;
                break;
            }
            case 's':
                if (!Unescape(f[2], text)) return Fail(why, bad);
                value = text;
                break;
            default:
                return Fail(why, bad);
        }
        if (!out.emplace(key, std::move(value)).second) {
            return Fail(why, "duplicate key on line " + std::to_string(lineNo));
        }
    }
    if (lineNo == 0) return Fail(why, "no header");
    if (out.size() != *count) return Fail(why, "entry count mismatch");
    return true;
}

// Callers copy errno into a local first: building the message may disturb it.
std::string ErrnoText(std::string_view what, int err) {
    return std::string(what) + ": " + std::generic_category().message(err);
}

enum class ReadResult { Ok, Missing, Failed };

ReadResult ReadWholeFile(const std::string& path, std::string& out, std::string& why) {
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
    } else if (!S_ISREG(st.st_mode) || st.st_size > kMaxFileBytes) {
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

enum class FileState { Good, Missing, Bad };

template <typename MapT>
FileState LoadCopy(PrefMedium& medium, PrefMedium::Copy copy, MapT& out, std::string& why) {
    std::string data;
    switch (medium.ReadCopy(copy, data, why)) {
        case PrefMedium::Read::Missing:
            return FileState::Missing;
        case PrefMedium::Read::Failed:
            return FileState::Bad;
        case PrefMedium::Read::Ok:
            break;
    }
    if (Parse(data, out, why)) return FileState::Good;
    out.clear();  // no half-read file leaks into the store
    return FileState::Bad;
}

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

// The new file must be on disk before it replaces the old one.
bool WriteDurably(const std::string& path, std::string_view data, std::string& why) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        const int err = errno;
        return Fail(why, ErrnoText("cannot create " + path, err));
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

// Makes the renames themselves durable.
bool SyncDirectoryOf(const std::string& path, std::string& why) {
    std::string dir = std::filesystem::path(path).parent_path().string();
    if (dir.empty()) dir = ".";
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        return Fail(why, ErrnoText("cannot open folder " + dir, err));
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

// The local time as "20261226-023000", for the names of copies kept aside.
std::string TimeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (!::localtime_r(&now, &local)) return std::to_string(now);
    char text[32];
    return std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local) ? text : std::to_string(now);
}

// The desktop's medium: path, path+".bak", and path+".tmp" while a save is written.
class FileMedium final : public PrefMedium {
  public:
    explicit FileMedium(std::string path) : path_(std::move(path)) {}

    std::string Name(Copy copy) const override {
        return copy == Copy::Main ? path_ : path_ + ".bak";
    }

    Read ReadCopy(Copy copy, std::string& out, std::string& why) override {
        switch (ReadWholeFile(Name(copy), out, why)) {
            case ReadResult::Ok:
                return Read::Ok;
            case ReadResult::Missing:
                return Read::Missing;
            case ReadResult::Failed:
                break;
        }
        return Read::Failed;
    }

    Replaced Replace(std::string_view data, bool keepBackup, std::string& why,
                     std::string& note) override {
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
        return SyncDirectoryOf(path_, why) ? Replaced::Done : Replaced::Unconfirmed;
    }

    bool KeepAside(Copy copy, std::string_view suffix, std::string& keptAs,
                   std::string& why) override {
        const std::string from = Name(copy);
        for (int n = 1; n <= 100; ++n) {
            std::string to = from + std::string(suffix);
            if (n > 1) to += "-" + std::to_string(n);
            // Never over another file: it may be a copy kept before.
            struct stat st {};
            if (::lstat(to.c_str(), &st) == 0) continue;
            if (::rename(from.c_str(), to.c_str()) != 0) {
                const int err = errno;
                return Fail(why, ErrnoText("cannot rename " + from + " to " + to, err));
            }
            keptAs = std::move(to);
            std::string ignored;  // kept or not, the old name is free now
            SyncDirectoryOf(path_, ignored);
            return true;
        }
        return Fail(why, "no free name to keep " + from + " under");
    }

  private:
    const std::string path_;
};

}  // namespace

PrefStore::PrefStore(std::string path, Log* log)
    : path_(std::move(path)),
      log_(log),
      medium_(path_.empty() ? nullptr : std::make_unique<FileMedium>(path_)) {}

PrefStore::PrefStore(std::unique_ptr<PrefMedium> medium, Log* log)
    : path_(medium ? medium->Name(PrefMedium::Copy::Main) : std::string()),
      log_(log),
      medium_(std::move(medium)) {}

PrefStore::~PrefStore() = default;

void PrefStore::Report(const std::string& line) const {
    if (log_) log_->Write(line);
}

bool PrefStore::Load() {
    if (!medium_) return false;
    std::lock_guard saveLock(saveMutex_);

    const std::string backup = medium_->Name(PrefMedium::Copy::Backup);
    Map loaded;
    std::string why;
    const FileState main = LoadCopy(*medium_, PrefMedium::Copy::Main, loaded, why);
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
        ++version_;
        // Rewrite a main file that did not hold what we now hold; otherwise we are in step.
        savedVersion_ = fromBackup ? version_ - 1 : version_;
    }
    return read;  // `loaded` (the old contents) is freed here, outside the lock
}

// The fresh game saved after this load would replace what could not be read: it may be a
// player's whole progress, for someone to recover by hand.
void PrefStore::KeepUnreadable(bool main, bool backup) {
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
            result.problem = why;
        }
    }
    std::lock_guard lock(mutex_);
    unreadable_ = std::move(result);
}

std::optional<PrefStore::Unreadable> PrefStore::TakeUnreadable() {
    std::lock_guard lock(mutex_);
    return std::exchange(unreadable_, std::nullopt);
}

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
    std::sort(out.begin(), out.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    return out;
}

void PrefStore::Clear() {
    Map old;
    std::lock_guard lock(mutex_);
    values_.swap(old);
    ++version_;
}

bool PrefStore::Dirty() const {
    std::lock_guard lock(mutex_);
    return version_ != savedVersion_;
}

bool PrefStore::SaveNow() {
    if (!medium_) return false;
    std::lock_guard saveLock(saveMutex_);
    return SaveLocked();
}

void PrefStore::Tick(double nowSeconds) {
    if (!medium_ || !Dirty()) return;
    std::lock_guard saveLock(saveMutex_);
    constexpr double kSaveInterval = 1.0;
    // A clock that went backwards counts as time passed.
    if (triedSave_ && nowSeconds >= lastSaveTry_ && nowSeconds - lastSaveTry_ < kSaveInterval) {
        return;
    }
    // Failed saves wait out the interval too, so a full disk is not retried every frame.
    triedSave_ = true;
    lastSaveTry_ = nowSeconds;
    SaveLocked();
}

bool PrefStore::SaveLocked() {
    uint64_t version = 0;
    std::vector<std::pair<std::string, Value>> entries;
    {
        std::lock_guard lock(mutex_);
        version = version_;
        entries.assign(values_.begin(), values_.end());
    }
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    const std::string data = Serialize(entries);

    // Only a copy known to be good may become the backup; a damaged one is simply replaced.
    if (mainFile_ == MainFile::Unchecked) {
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
            mainFile_ = MainFile::NotGood;
            [[fallthrough]];
        case PrefMedium::Replaced::Failed:
            Report("PrefStore: save failed, " + why);
            return SaveFailed(why);
        case PrefMedium::Replaced::Unconfirmed:
            mainFile_ = MainFile::Good;
            Report("PrefStore: save not confirmed, " + why);
            return SaveFailed(why);
        case PrefMedium::Replaced::Done:
            mainFile_ = MainFile::Good;
            break;
    }

    std::lock_guard lock(mutex_);
    savedVersion_ = version;
    saveProblem_.clear();
    saveFailing_.store(false, std::memory_order_relaxed);
    return true;
}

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
