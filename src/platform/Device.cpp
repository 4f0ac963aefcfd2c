/*
 * Keeps the game's clock, the system language and the private cache folder. The clock has two
 * sources: the system's local time, or a stored moment that Advance moves, used in Game mode and
 * after a successful SetClock. Language detection reduces a locale string to one of a fixed list
 * of names, and SetLanguage is the gate through which a detected name is stored. CacheFile builds
 * a path only after EnsureCacheFolder has created and checked the folder, which it does again on
 * each call.
 */
#include "platform/Device.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace qv {

namespace {

// clang-format off
constexpr std::array<std::string_view, Device::kLanguageCount> kLanguages = {
    "Afrikaans", "Arabic", "Basque", "Belarusian", "Bulgarian", "Catalan",
    "Chinese", "Czech", "Danish", "Dutch", "English", "Estonian",
    "Faroese", "Finnish", "French", "German", "Greek", "Hebrew",
    "Icelandic", "Indonesian", "Italian", "Japanese", "Korean", "Latvian",
    "Lithuanian", "Norwegian", "Polish", "Portuguese", "Romanian", "Russian",
    "SerboCroatian", "Slovak", "Slovenian", "Spanish", "Swedish", "Thai",
    "Turkish", "Ukrainian", "Vietnamese", "ChineseSimplified", "ChineseTraditional", "Hungarian",
    "Unknown",  // every language not named before it
};
// clang-format on

struct CodeName {
    // Codes are in lower case because they are compared with lowered subtags. Each name must also
    // stand in kLanguages, or SetLanguage would store "Unknown" for it. Chinese has no entry, as
    // its name depends on the later subtags.
    std::string_view code;
    std::string_view name;
};

// ISO 639 codes, with the retired ones older systems still report (iw, in) and the
// languages the list folds together (Norwegian Bokmål and Nynorsk; Serbian, Croatian and
// Bosnian).
constexpr CodeName kCodes[] = {
    {"af", "Afrikaans"},     {"ar", "Arabic"},        {"eu", "Basque"},
    {"be", "Belarusian"},    {"bg", "Bulgarian"},     {"ca", "Catalan"},
    {"cs", "Czech"},         {"da", "Danish"},        {"nl", "Dutch"},
    {"en", "English"},       {"et", "Estonian"},      {"fo", "Faroese"},
    {"fi", "Finnish"},       {"fr", "French"},        {"de", "German"},
    {"el", "Greek"},         {"he", "Hebrew"},        {"iw", "Hebrew"},
    {"is", "Icelandic"},     {"id", "Indonesian"},    {"in", "Indonesian"},
    {"it", "Italian"},       {"ja", "Japanese"},      {"ko", "Korean"},
    {"lv", "Latvian"},       {"lt", "Lithuanian"},    {"no", "Norwegian"},
    {"nb", "Norwegian"},     {"nn", "Norwegian"},     {"pl", "Polish"},
    {"pt", "Portuguese"},    {"ro", "Romanian"},      {"ru", "Russian"},
    {"sh", "SerboCroatian"}, {"sr", "SerboCroatian"}, {"hr", "SerboCroatian"},
    {"bs", "SerboCroatian"}, {"sk", "Slovak"},        {"sl", "Slovenian"},
    {"es", "Spanish"},       {"sv", "Swedish"},       {"th", "Thai"},
    {"tr", "Turkish"},       {"uk", "Ukrainian"},     {"vi", "Vietnamese"},
    {"hu", "Hungarian"},
};

// Changes ASCII letters only, so the result does not depend on the C locale.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// The first subtag that decides wins, so script goes before region in "zh-Hans-HK", which is
// Simplified although "hk" alone means Traditional. A bare "zh" stays "Chinese".
std::string_view ChineseVariant(const std::vector<std::string>& subtags) {
    for (const std::string& t : subtags) {
        if (t == "hans" || t == "cn" || t == "sg" || t == "my") return "ChineseSimplified";
        if (t == "hant" || t == "tw" || t == "hk" || t == "mo") return "ChineseTraditional";
    }
    return "Chinese";
}

std::string DefaultCacheFolder() {
    // Empty and relative values are passed over, as the path must start at the root. The user id
    // in the last fallback keeps users apart in the shared /tmp.
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    if (xdg != nullptr && xdg[0] == '/') return std::string(xdg) + "/quorvane";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') return std::string(home) + "/.cache/quorvane";
    return "/tmp/quorvane-cache-" + std::to_string(static_cast<unsigned long>(geteuid()));
}

}  // namespace

Device::Device(ClockMode mode) : mode_(mode), cacheFolder_(DefaultCacheFolder()) {}

DateTime Device::Now() const {
    // In System mode, a successful SetClock ends following the system time for good, since
    // clockSet_ is not cleared again.
    if (clockSet_ || mode_ == ClockMode::Game) return clock_;
    return DateTime::Now();
}

bool Device::SetClock(const DateTime& now) {
    // Checked before anything is stored, so a refused moment changes neither the clock nor its
    // source.
    if (!now.IsValid()) return false;
    clock_ = now;
    clockSet_ = true;
    return true;
}

void Device::Advance(double seconds) {
    if (!std::isfinite(seconds) || seconds <= 0.0) return;
    // While the system clock is being followed, the stored moment stays still.
    if (clockSet_ || mode_ == ClockMode::Game) clock_.AddSeconds(seconds);
}

const std::array<std::string_view, Device::kLanguageCount>& Device::LanguageNames() {
    return kLanguages;
}

std::string_view Device::LanguageFromLocale(std::string_view locale) {
    // Drop the codeset and modifier: "sr_RS.UTF-8@latin" -> "sr_RS".
    locale = locale.substr(0, locale.find_first_of(".@"));
    // The first part is the language and the rest are its subtags: "zh-Hant-HK" becomes "zh",
    // "hant", "hk".
    std::vector<std::string> parts;
    std::size_t start = 0;
    // With <= even an empty locale yields one empty part, so parts.front() below is valid.
    while (start <= locale.size()) {
        std::size_t end = locale.find_first_of("_-", start);
        if (end == std::string_view::npos) end = locale.size();
        parts.push_back(Lower(locale.substr(start, end - start)));
        start = end + 1;
    }
    const std::string& language = parts.front();
    if (language == "zh") return ChineseVariant({parts.begin() + 1, parts.end()});
    for (const CodeName& c : kCodes)
        if (c.code == language) return c.name;
    // Locales such as "C" and "POSIX" end here too.
    return "Unknown";
}

std::string_view Device::DetectLanguage() {
    // Stays empty when none of the variables is set, which maps to "Unknown".
    std::string_view found;
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(var);
        if (value != nullptr && value[0] != '\0') {
            found = value;
            break;
        }
    }
    SetLanguage(LanguageFromLocale(found));
    // The view points into language_, so it must not be kept past the next SetLanguage.
    return language_;
}

void Device::SetLanguage(std::string_view name) {
    // The match is exact, case included: "english" is stored as "Unknown".
    for (std::string_view known : kLanguages) {
        if (known == name) {
            language_ = std::string(known);
            return;
        }
    }
    language_ = "Unknown";
}

bool Device::EnsureCacheFolder() const {
    if (cacheFolder_.empty()) return false;
    // Missing parents are made private as well; existing ones are left as they are.
    for (std::size_t pos = cacheFolder_.find('/', 1); pos != std::string::npos;
         pos = cacheFolder_.find('/', pos + 1)) {
        // For "/home/u/.cache/quorvane" this makes "/home", "/home/u" and "/home/u/.cache" in
        // turn. The search starts at 1 to skip the root slash, and a folder that already exists is
        // no failure.
        const std::string parent = cacheFolder_.substr(0, pos);
        if (mkdir(parent.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    if (mkdir(cacheFolder_.c_str(), 0700) != 0 && errno != EEXIST) return false;

    // The folder may have been there before us (a shared /tmp): accept only a real directory
    // of ours, and take away write access from others if it had any.
    struct stat st {};
    // The default paths end without a slash, so lstat reports a symbolic link there as the link
    // itself, and it fails the directory test below.
    if (lstat(cacheFolder_.c_str(), &st) != 0) return false;
    if (!S_ISDIR(st.st_mode) || st.st_uid != geteuid()) return false;
    // The mode changes only if group or others may write; a folder with mode 0755 keeps it.
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0 && chmod(cacheFolder_.c_str(), 0700) != 0)
        return false;
    return true;
}

std::optional<std::string> Device::CacheFile(std::string_view fileName) const {
    // The explicit length 2 makes the NUL part of the search set. A NUL inside a name would cut
    // the path short in C calls, and a slash would lead out of the folder.
    if (fileName.empty() || fileName == "." || fileName == ".." ||
        fileName.find_first_of(std::string_view("/\0", 2)) != std::string_view::npos)
        return std::nullopt;
    if (!EnsureCacheFolder()) return std::nullopt;
    std::string path = cacheFolder_;
    // back() needs a non-empty path, which EnsureCacheFolder has just ensured.
    if (path.back() != '/') path += '/';
    path += fileName;
    return path;
}

}  // namespace qv
