#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/PrefFormat.h"

namespace qv {

class PrefStore;
class Resources;

// What a player sees of a save when choosing between two: level and era, the best kind
// reached, the money and when it was last played.
struct SaveSummary {
    std::int32_t level = 0;
    std::string era;
    std::int32_t bestKind = 0;
    std::string bestName;
    std::string money;
    std::string lastPlayed;

    // Four short lines for a card.
    std::string Text() const;
};

// The whole save as it travels between devices: the store's own text (its checksum line
// included) without what belongs to this install alone: its secret, the save kept aside by
// a conflict choice, a restore waiting for the next scene and the backup's refusal.
class SaveSnapshot {
  public:
    static constexpr std::string_view kKeptSave = "keptAsideSave";
    static constexpr std::string_view kKeptUntil = "keptAsideUntil";
    static constexpr std::string_view kPending = "restorePending";
    static constexpr std::string_view kRefused = "cloudBackupRefused";
    // How long the save not chosen stays on the device.
    static constexpr double kKeepSeconds = 7 * 24 * 60 * 60;
    // The most a save may unpack to: well past any real store, far short of harm.
    static constexpr std::size_t kMaxStoreBytes = 1024 * 1024;

    static bool InstallOnly(std::string_view key);
    static std::string StoreText(const PrefStore& prefs);
    // A whole, good store text; `why` otherwise.
    static bool Parse(std::string_view text, PrefMap& out, std::string& why);

    static SaveSummary Summarise(const PrefMap& values, const Resources* resources);
    static SaveSummary Summarise(const PrefStore& prefs, const Resources* resources);
    // Whether the store holds a game worth asking about: one that has reached the board.
    static bool HoldsProgress(const PrefStore& prefs);
    static bool HoldsProgress(const PrefMap& values);

    // Keeps a save's text on this device for a week, replacing any kept before.
    static void KeepAside(PrefStore& prefs, std::string_view text, double nowUnix);
    // Forgets a kept save whose week is over.
    static void ExpireKeptAside(PrefStore& prefs, double nowUnix);

    // Puts a checked store text in place of the store's contents, keeping this install's own
    // keys (its secret, the save kept aside). False, changing nothing, for a text that is not
    // a good store.
    static bool Restore(PrefStore& prefs, std::string_view text, std::string& why);
    // A restore waits for the next scene, so that nothing of the scene being left writes over
    // it; the next scene's first component applies it.
    static void Stage(PrefStore& prefs, std::string_view text);
    static bool ApplyStaged(PrefStore& prefs);
};

}  // namespace qv
