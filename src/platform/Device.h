#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "platform/DateTime.h"
// The device's files (cache pictures, shared pictures) are written with DurableFile's WriteFile.
#include "platform/DurableFile.h"

namespace qv {

// Facts about the device the game runs on. Used from the game thread only.
class Device {
  public:
    // System: the clock follows the system's local time until SetClock is called.
    // Game: the clock starts at kGameClockStart and moves only with Advance, so headless runs
    // are repeatable.
    enum class ClockMode { System, Game };
    static constexpr DateTime kGameClockStart{2026, 1, 1, 12, 0, 0, 0.0};

    explicit Device(ClockMode mode = ClockMode::Game);

    // Screen in pixels; the backend keeps these current.
    int screenWidth = 1080;
    int screenHeight = 1920;
    // Asked for by the game; the backend reads it to fix the window or screen orientation.
    bool portraitLocked = false;
    bool networkReachable = true;

    void LockPortrait() { portraitLocked = true; }

    // Local date and time. Once a clock is set it advances with game time (the engine calls
    // Advance every frame), whatever the mode.
    DateTime Now() const;
    // False, and the clock unchanged, for an impossible moment.
    bool SetClock(const DateTime& now);
    // Game time never runs backwards: negative or non-finite steps are ignored.
    void Advance(double seconds);
    bool ClockSet() const { return clockSet_; }

    // System language as one of LanguageNames(): "Unknown" for anything else.
    static constexpr std::size_t kLanguageCount = 43;
    static const std::array<std::string_view, kLanguageCount>& LanguageNames();
    // Maps a POSIX locale ("pt_BR.UTF-8", "zh_TW", "sr_RS@latin") or a language tag
    // ("zh-Hant-HK") to a language name.
    static std::string_view LanguageFromLocale(std::string_view locale);
    // Reads LC_ALL, then LC_MESSAGES, then LANG (the first that is set and not empty), stores
    // and returns the language.
    std::string_view DetectLanguage();
    // A name outside LanguageNames() is stored as "Unknown".
    void SetLanguage(std::string_view name);
    const std::string& Language() const { return language_; }

    // The private cache folder. The default is $XDG_CACHE_HOME/quorvane, else
    // $HOME/.cache/quorvane, else /tmp/quorvane-cache-<uid>.
    void SetCacheFolder(std::string path) { cacheFolder_ = std::move(path); }
    const std::string& CacheFolder() const { return cacheFolder_; }
    // Creates the folder (and missing parents) with mode 0700 and checks that it is a real
    // directory owned by this user and writable by nobody else; false otherwise.
    bool EnsureCacheFolder() const;
    // The path of `fileName` inside the ensured cache folder; nothing when the folder cannot
    // be made safe or the name is not a plain file name.
    std::optional<std::string> CacheFile(std::string_view fileName) const;

  private:
    ClockMode mode_;
    bool clockSet_ = false;
    DateTime clock_ = kGameClockStart;
    std::string language_ = "Unknown";
    std::string cacheFolder_;
};

}  // namespace qv
