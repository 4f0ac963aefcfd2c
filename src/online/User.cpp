/*
 * Writes a profile record as compact JSON and reads an answer back into one. Parse bounds the size
 * and nesting before the JSON library sees the text, then fills the record through ReadText and
 * ReadInt. Its result starts out Unreadable, and only a literal null or an object whose known
 * members all read well changes that, so a bare early return refuses the text.
 */
#include "online/User.h"

#include <nlohmann/json.hpp>

#include <limits>

namespace qv {

namespace {

// Counts the deepest nesting of arrays and objects outside strings, so a hostile answer is
// refused before the parser builds anything.
int NestingDepth(std::string_view json) {
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (char c : json) {
        // Brackets inside a string are text and do not count: {"a":"[["} has depth 1, while
        // {"a":[{}]} has depth 3.
        if (inString) {
            // The character after a backslash is passed over, so an escaped quote does not end the
            // string.
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

bool ReadText(const nlohmann::json& j, const char* name, std::string& out) {
    const auto it = j.find(name);
    // A missing member is fine and leaves `out` as it was. An explicit null is present but not a
    // string, so it fails.
    if (it == j.end()) return true;
    if (!it->is_string()) return false;
    out = it->get<std::string>();
    return true;
}

bool ReadInt(const nlohmann::json& j, const char* name, std::int32_t& out) {
    const auto it = j.find(name);
    if (it == j.end()) return true;
    // The library holds parsed non-negative integers as unsigned. Reading a huge one as signed
    // could turn it negative, so the range is checked unsigned first: 2147483647 passes,
    // 2147483648 is refused.
    if (it->is_number_unsigned()) {
        const auto u = it->get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) return false;
        out = static_cast<std::int32_t>(u);
        return true;
    }
    // A number written with a fraction is a float to the library, so 5.0 is refused although its
    // value is whole.
    if (!it->is_number_integer()) return false;
    const auto i = it->get<std::int64_t>();
    if (i < std::numeric_limits<std::int32_t>::min() ||
        i > std::numeric_limits<std::int32_t>::max())
        return false;
    out = static_cast<std::int32_t>(i);
    return true;
}

}  // namespace

std::string User::ToJson() const {
    // The ordered type keeps the members in the order they are added; the plain json type would
    // sort them by name.
    nlohmann::ordered_json j;
    j["userName"] = userName;
    j["userCountry"] = userCountry;
    j["userScore"] = userScore;
    j["userFirstLogin"] = userFirstLogin;
    j["userLastLogin"] = userLastLogin;
    j["userLevel"] = userLevel;
    j["userMergeLevel"] = userMergeLevel;
    j["userTimerSave"] = userTimerSave;
    j["userTodayTimerSave"] = userTodayTimerSave;
    j["countryRegionSave"] = countryRegionSave;
    j["totalAdsNumber"] = totalAdsNumber;
    // A text typed with broken UTF-8 is sent with replacement characters, never dropped.
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

UserAnswer User::Parse(std::string_view json) {
    UserAnswer p;
    if (json.size() > kMostBytes || NestingDepth(json) > kMostDepth) return p;
    const nlohmann::json j = nlohmann::json::parse(json.begin(), json.end(), nullptr, false);
    if (j.is_discarded()) return p;
    if (j.is_null()) {
        p.answer = Answer::Null;
        return p;
    }
    if (!j.is_object()) return p;
    User& u = p.user;
    const bool ok =
        ReadText(j, "userName", u.userName) && ReadText(j, "userCountry", u.userCountry) &&
        ReadText(j, "userScore", u.userScore) && ReadText(j, "userFirstLogin", u.userFirstLogin) &&
        ReadText(j, "userLastLogin", u.userLastLogin) && ReadInt(j, "userLevel", u.userLevel) &&
        ReadInt(j, "userMergeLevel", u.userMergeLevel) &&
        ReadText(j, "userTimerSave", u.userTimerSave) &&
        ReadText(j, "userTodayTimerSave", u.userTodayTimerSave) &&
        ReadText(j, "countryRegionSave", u.countryRegionSave) &&
        ReadInt(j, "totalAdsNumber", u.totalAdsNumber);
    if (!ok) {
        // The chain stops at the first bad member, when those before it are already written. The
        // reset keeps a half-read record from reaching the caller.
        p.user = User{};
        return p;
    }
    p.answer = Answer::Record;
    // A missing score and an empty one both leave userScore empty; this flag tells them apart.
    p.userScoreMissing = !j.contains("userScore");
    return p;
}

Value UserValue(const User& u) {
    return Value::Object{{"userName", Value(u.userName)},
                         {"userCountry", Value(u.userCountry)},
                         {"userScore", Value(u.userScore)},
                         {"userFirstLogin", Value(u.userFirstLogin)},
                         {"userLastLogin", Value(u.userLastLogin)},
                         {"userLevel", Value(u.userLevel)},
                         {"userMergeLevel", Value(u.userMergeLevel)},
                         {"userTimerSave", Value(u.userTimerSave)},
                         {"userTodayTimerSave", Value(u.userTodayTimerSave)},
                         {"countryRegionSave", Value(u.countryRegionSave)},
                         {"totalAdsNumber", Value(u.totalAdsNumber)}};
}

}  // namespace qv
