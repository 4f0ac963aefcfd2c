/*
 * Moves a whole game in and out of the preference store as text, and sums it up for the player.
 * Entries that belong to this install are left out when a save is written and skipped when one is
 * read back. A restore can run directly, or be staged as text in the store and applied by a later
 * call. A save can also be kept aside under its own keys until a deadline passes.
 */
#include "online/SaveSnapshot.h"

#include <cstdio>
#include <variant>

#include "platform/InstallSecret.h"
#include "platform/NumberText.h"
#include "platform/PrefStore.h"
#include "platform/Resources.h"
#include "platform/TextTable.h"

namespace qv {

namespace {

// A missing key and a value of another type both read as 0, so a summary can be made from any
// parsed save.
std::int32_t IntOf(const PrefMap& m, std::string_view key) {
    auto it = m.find(key);
    const auto* v = it == m.end() ? nullptr : std::get_if<std::int32_t>(&it->second);
    return v ? *v : 0;
}

std::string TextOf(const PrefMap& m, std::string_view key) {
    auto it = m.find(key);
    const auto* v = it == m.end() ? nullptr : std::get_if<std::string>(&it->second);
    return v ? *v : std::string();
}

// Line k of a table (entry 0 is its count), trimmed of a carriage return; empty when missing.
std::string Line(const Resources* resources, std::string_view table, std::int32_t k) {
    // Entry 0 is the count, so a level or kind of 0 has no name; a table with 4 entries names 1 to
    // 3.
    if (!resources || k <= 0) return {};
    auto t = TextTable::Load(*resources, table);
    if (!t || static_cast<std::size_t>(k) >= t->lines().size()) return {};
    std::string line = t->lines()[static_cast<std::size_t>(k)];
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

PrefMap MapOf(const PrefStore& prefs) {
    PrefMap m;
    for (auto& [k, v] : prefs.Snapshot()) m.emplace(k, v);
    return m;
}

}  // namespace

std::string SaveSummary::Text() const {
    std::string out = "Level " + FormatInt(level);
    if (!era.empty()) out += ", " + era;
    // Falls back in steps: the table's name, then the bare number when the table has no such line,
    // then "none yet" for kind 0.
    out += "\nBest: " + (!bestName.empty() ? bestName
                         : bestKind > 0    ? "kind " + FormatInt(bestKind)
                                           : std::string("none yet"));
    out += "\nMoney: " + (money.empty() ? std::string("0") : money);
    out += "\nPlayed " + (lastPlayed.empty() ? std::string("never") : lastPlayed);
    return out;
}

// Applied on the way out and on the way in, so a save that does contain one of these keys cannot
// overwrite this install's value. A new key that must stay with the install belongs in this list.
bool SaveSnapshot::InstallOnly(std::string_view key) {
    return key == InstallSecret::kKey || key == kKeptSave || key == kKeptUntil || key == kPending ||
           key == kRefused;
}

std::string SaveSnapshot::StoreText(const PrefStore& prefs) {
    auto entries = prefs.Snapshot();
    std::erase_if(entries, [](const auto& e) { return InstallOnly(e.first); });
    return PrefFormat::Write(entries);
}

bool SaveSnapshot::Parse(std::string_view text, PrefMap& out, std::string& why) {
    // Checked before parsing, so an oversized text costs no more than this comparison.
    if (text.size() > kMaxStoreBytes) {
        why = "too large";
        return false;
    }
    return PrefFormat::Read(text, out, why);
}

SaveSummary SaveSnapshot::Summarise(const PrefMap& m, const Resources* resources) {
    SaveSummary s;
    s.level = IntOf(m, "level");
    s.era = Line(resources, "textFiles/levelName", s.level);
    s.bestKind = IntOf(m, "ItemLevel");
    s.bestName = Line(resources, "textFiles/itemName", s.bestKind);
    std::int64_t money = 0;
    const std::string text = TextOf(m, "Money");
    // Money is stored as text; one that does not parse as a 64-bit integer is shown as it stands.
    s.money = ParseInt64(text, money) ? FormatGrouped(money) : text;
    s.lastPlayed = TextOf(m, "lastDate");
    return s;
}

SaveSummary SaveSnapshot::Summarise(const PrefStore& prefs, const Resources* resources) {
    return Summarise(MapOf(prefs), resources);
}

bool SaveSnapshot::HoldsProgress(const PrefMap& m) {
    return IntOf(m, "FirstStart") != 0;
}

bool SaveSnapshot::HoldsProgress(const PrefStore& prefs) {
    return prefs.GetInt("FirstStart") != 0;
}

void SaveSnapshot::KeepAside(PrefStore& prefs, std::string_view text, double nowUnix) {
    prefs.SetString(kKeptSave, text);
    // The deadline is stored as whole seconds in decimal text. A float entry would be too coarse:
    // at present-day Unix times neighbouring floats lie 128 seconds apart.
    prefs.SetString(kKeptUntil, FormatInt(static_cast<std::int64_t>(nowUnix + kKeepSeconds)));
}

void SaveSnapshot::ExpireKeptAside(PrefStore& prefs, double nowUnix) {
    std::int64_t until = 0;
    if (prefs.GetString(kKeptSave).empty()) return;
    // A deadline that cannot be parsed counts as passed. With a deadline of 1000, a time of 999.5
    // keeps the save and 1000 drops it.
    if (ParseInt64(prefs.GetString(kKeptUntil), until) && nowUnix < static_cast<double>(until))
        return;
    // Keys are never deleted: an empty text is no save.
    prefs.SetString(kKeptSave, "");
    prefs.SetString(kKeptUntil, "");
}

bool SaveSnapshot::Restore(PrefStore& prefs, std::string_view text, std::string& why) {
    PrefMap incoming;
    // Parsed into a separate map before the store is touched, so a refused text leaves the current
    // game as it was.
    if (!Parse(text, incoming, why)) return false;
    // These three are copied out because Clear removes them along with the game. The other
    // install-only keys are not carried over, which is how a staged text disappears once it has
    // been applied.
    const std::string secret = prefs.GetString(InstallSecret::kKey);
    const std::string kept = prefs.GetString(kKeptSave);
    const std::string until = prefs.GetString(kKeptUntil);
    prefs.Clear();
    for (const auto& entry : incoming) {
        // Named apart: a lambda cannot capture a structured binding everywhere yet.
        const std::string& key = entry.first;
        const PrefValue& value = entry.second;
        if (InstallOnly(key)) continue;
        std::visit(
            [&prefs, &key](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                // The setter is chosen by the stored type, so each entry keeps its type; whatever
                // is neither an integer nor a float is written as a string.
                if constexpr (std::is_same_v<T, std::int32_t>)
                    prefs.SetInt(key, v);
                else if constexpr (std::is_same_v<T, float>)
                    prefs.SetFloat(key, v);
                else
                    prefs.SetString(key, v);
            },
            value);
    }
    if (!secret.empty()) prefs.SetString(InstallSecret::kKey, secret);
    // The save and its deadline go back together, and only when there is a save: an empty one
    // means nothing is kept.
    if (!kept.empty()) {
        prefs.SetString(kKeptSave, kept);
        prefs.SetString(kKeptUntil, until);
    }
    return true;
}

// The text is not checked here; a bad one is found and dropped by ApplyStaged. Staging an empty
// text amounts to staging nothing.
void SaveSnapshot::Stage(PrefStore& prefs, std::string_view text) {
    prefs.SetString(kPending, text);
}

// True only when a staged save has replaced the store's content; both an empty slot and a refused
// text give false, with the current game unchanged.
bool SaveSnapshot::ApplyStaged(PrefStore& prefs) {
    const std::string text = prefs.GetString(kPending);
    if (text.empty()) return false;
    std::string why;
    // A restore empties the store, the staged text with it.
    if (!Restore(prefs, text, why)) {
        // Without this the same unreadable text would be tried again on each later call.
        prefs.SetString(kPending, "");
        return false;
    }
    // Saves explicitly after the swap, as Restore itself only sets entries and leaves saving to
    // its caller.
    prefs.SaveNow();
    return true;
}

}  // namespace qv
