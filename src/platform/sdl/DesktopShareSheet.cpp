/*
 * Saves a shared picture as a new file in the player's pictures folder, or in a private folder
 * when that one cannot be made, and reports where it went. The folder choices come from
 * environment variables and the user-dirs.dirs file, with relative paths passed over. Share reads
 * the whole source first, settles on a folder, builds a name from subject and local time, writes
 * the copy, and only then records and announces it.
 */
#include "platform/sdl/DesktopShareSheet.h"

#include <sys/stat.h>

#include <cctype>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <vector>

#include "platform/Device.h"
#include "platform/Log.h"

namespace qv {
namespace fs = std::filesystem;

namespace {

// Unset and empty variables both come back as an empty string, so callers test one case.
std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? v : "";
}

// A user-dirs.dirs value: "$HOME/Pictures" or "/abs/path"; empty when it is neither.
std::string UserDirValue(std::string_view value, const std::string& home) {
    // The length test keeps a lone quote from counting as both the opening and the closing one.
    if (value.size() < 2 || value.front() != '"' || value.back() != '"') return {};
    value = value.substr(1, value.size() - 2);
    constexpr std::string_view kHome = "$HOME";
    std::string path;
    // $HOME must end the value or be followed by a slash, so "$HOMEWORK/x" is not taken for a path
    // under HOME.
    if (value.substr(0, kHome.size()) == kHome &&
        (value.size() == kHome.size() || value[kHome.size()] == '/')) {
        if (home.empty()) return {};
        path = home + std::string(value.substr(kHome.size()));
    } else if (!value.empty() && value.front() == '/') {
        path = std::string(value);
    } else {
        return {};
    }
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    // A folder set to HOME itself is how user-dirs says "none".
    return path == home ? "" : path;
}

std::string PicturesFromUserDirs(const std::string& home) {
    std::string config = Env("XDG_CONFIG_HOME");
    if (config.empty() || config.front() != '/') {
        if (home.empty()) return {};
        config = home + "/.config";
    }
    // A missing file needs no check: the first getline fails and the result stays empty.
    std::ifstream in(config + "/user-dirs.dirs");
    constexpr std::string_view kKey = "XDG_PICTURES_DIR=";
    std::string line, found;
    while (std::getline(in, line)) {
        std::string_view l = line;
        while (!l.empty() && (l.front() == ' ' || l.front() == '\t')) l.remove_prefix(1);
        while (!l.empty() && (l.back() == ' ' || l.back() == '\t' || l.back() == '\r'))
            l.remove_suffix(1);
        // The last matching line wins, as it would in a shell; if its value is unusable, an
        // earlier good one is dropped too.
        if (l.substr(0, kKey.size()) == kKey) found = UserDirValue(l.substr(kKey.size()), home);
    }
    return found;
}

// Letters, digits and '-' from the subject, so it can name a file.
std::string FileStem(const std::string& subject) {
    // "Level 12: Gold!" becomes "Level12Gold". The cast matters because isalnum is undefined for
    // negative char values.
    std::string stem;
    for (char c : subject)
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '-') stem += c;
    // A subject with no usable character still needs a name, and 40 characters keep a long one
    // short.
    return stem.empty() ? "shared" : stem.substr(0, 40);
}

}  // namespace

std::string DesktopShareSheet::PicturesFolder() {
    const std::string home = Env("HOME");
    if (std::string env = Env("XDG_PICTURES_DIR"); !env.empty() && env.front() == '/') return env;
    if (std::string named = PicturesFromUserDirs(home); !named.empty()) return named;
    return home.empty() ? "" : home + "/Pictures";
}

std::string DesktopShareSheet::DefaultFolder() {
    const std::string pictures = PicturesFolder();
    return pictures.empty() ? "" : pictures + "/Quorvane";
}

std::string DesktopShareSheet::FallbackFolder() {
    if (std::string data = Env("XDG_DATA_HOME"); !data.empty() && data.front() == '/')
        return data + "/quorvane/shared";
    const std::string home = Env("HOME");
    // Without a HOME the folder is relative, so it lands in the working directory.
    return home.empty() ? "quorvane-shared" : home + "/.local/share/quorvane/shared";
}

bool DesktopShareSheet::Share(const std::string& filePath, const std::string& subject,
                              const std::string& text) {
    // Failures go to the log alone; `tell` is not called for them, so the caller learns of them
    // from the false result.
    auto fail = [this](const std::string& why) {
        if (log) log->Write("Share failed: " + why);
        return false;
    };
    std::ifstream in(filePath, std::ios::binary);
    if (!in) return fail("cannot read " + filePath);
    // Reading everything before touching folders means an unreadable or empty source leaves no new
    // folder behind.
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>()};
    if (bytes.empty()) return fail(filePath + " is empty");

    // The pictures folder is made when missing; the private fallback only when that fails.
    std::error_code ec;
    std::string into = folder;
    if (!into.empty()) fs::create_directories(into, ec);
    // create_directories also returns false for a folder that already exists, so what is on disk
    // decides, not its result.
    const bool inPictures = !into.empty() && fs::is_directory(into, ec);
    if (!inPictures) {
        into = fallback;
        // Only a folder made just now is closed to other users; one that was already there keeps
        // its permissions.
        if (fs::create_directories(into, ec)) ::chmod(into.c_str(), 0700);
        if (into.empty() || !fs::is_directory(into, ec))
            return fail("cannot make folder " + (folder.empty() ? fallback : folder));
    }

    char stamp[32] = "";
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local)) std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string extension = fs::path(filePath).extension().string();
    const std::string base = into + "/" + FileStem(subject) + "-" + stamp;
    std::string target = base + extension;
    // Two shares with the same subject within one second would collide, so the second gets "-2"
    // before the extension, the next "-3". An error from exists counts as a free name and ends the
    // search.
    for (int n = 2; fs::exists(target, ec) && n < 1000; ++n)
        target = base + "-" + std::to_string(n) + extension;
    if (!WriteFile(target, bytes)) return fail("cannot write " + target);

    // Set only after a successful write, so a failed share leaves the previous path in place.
    lastSaved = target;
    if (log)
        log->Write("Shared picture saved to " + target + (text.empty() ? "" : " (" + text + ")"));
    if (!inPictures && log) log->Write("Share: could not make " + folder);
    if (tell)
        tell(inPictures ? "Saved to " + target
                        : "Could not make " +
                              (folder.empty() ? std::string("a pictures folder") : folder) +
                              ", so the picture was saved to " + target);
    return true;
}

}  // namespace qv
