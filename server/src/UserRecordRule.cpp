/*
 * Decides whether a JSON write leaves whole User records in the places that hold them, answering
 * with an empty string or the reason for refusing. CheckWrite goes by how deep the path reaches: a
 * write above the records is searched for the ones it contains, one at a record is checked
 * directly, and one inside a record is refused. What it finds goes through CheckRecord, and under
 * Users the name inside must also match the path. No state is kept, the first problem found ends
 * the check, and paths elsewhere pass.
 */
#include "UserRecordRule.h"

#include <array>
#include <cstdint>
#include <limits>
#include <string_view>

#include "PathRules.h"

namespace qv::db {

namespace {

enum class Type { Text, Int };

struct Member {
    std::string_view name;
    Type type;
};

// CheckRecord compares by position, so the order here is part of the format. It also needs a Json
// type that keeps members in their written order: sorted by name, countryRegionSave would come
// first and every record would fail.
constexpr std::array<Member, 11> kUserMembers{{
    {"userName", Type::Text},
    {"userCountry", Type::Text},
    {"userScore", Type::Text},
    {"userFirstLogin", Type::Text},
    {"userLastLogin", Type::Text},
    {"userLevel", Type::Int},
    {"userMergeLevel", Type::Int},
    {"userTimerSave", Type::Text},
    {"userTodayTimerSave", Type::Text},
    {"countryRegionSave", Type::Text},
    {"totalAdsNumber", Type::Int},
}};

constexpr std::string_view kDataMark = "-Data-";

// Null passes here as the absence of a record, though CheckRecord itself refuses it as a
// non-object.
std::string CheckRecordOrNull(const Json& value) {
    if (value.is_null()) return {};
    return UserRecordRule::CheckRecord(value);
}

// A record under Users/ names the player whose path it lies at.
std::string CheckPlayerRecord(const std::string& nickname, const Json& value) {
    // Null has to return here, since it has no members to look up. Past this line the record is
    // known to have a userName text, so the lookup below cannot throw. At Users/Ann-Data-1 it must
    // be exactly "Ann".
    if (auto why = CheckRecordOrNull(value); !why.empty() || value.is_null()) return why;
    if (value.at("userName") != nickname)
        return "\"userName\" must be the nickname of the record's path";
    return {};
}

}  // namespace

std::string UserRecordRule::CheckRecord(const Json& value) {
    if (!value.is_object()) return "a User record must be a JSON object";
    // Checking the count first keeps the index into kUserMembers in range in the loop below.
    if (value.size() != kUserMembers.size())
        return "a User record has exactly " + std::to_string(kUserMembers.size()) + " members";
    std::size_t i = 0;
    for (const auto& [name, member] : value.items()) {
        // The index moves on before the message is built, so the position reported counts from 1.
        const Member& want = kUserMembers[i++];
        if (name != want.name)
            return "member " + std::to_string(i) + " of a User record must be \"" +
                   std::string(want.name) + "\"";
        if (want.type == Type::Text) {
            if (!member.is_string()) return "\"" + name + "\" must be a text";
            if (PathRules::CodePoints(member.get_ref<const std::string&>()) > kMaxTextLength)
                return "\"" + name + "\" is longer than 64 characters";
        } else {
            // A number written with a fraction, even 5.0, is not an integer here. Unsigned values
            // are compared as unsigned, because 18446744073709551615 read as a signed 64-bit
            // number would turn into -1 and pass. So 2147483647 fits and 2147483648 does not.
            bool fits = member.is_number_integer();
            if (fits && member.is_number_unsigned())
                fits = member.get<std::uint64_t>() <=
                       static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
            else if (fits)
                fits = member.get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
                       member.get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max();
            if (!fits) return "\"" + name + "\" must be a 32-bit integer";
        }
    }
    return {};
}

std::optional<std::string> UserRecordRule::Nickname(const std::vector<std::string>& path) {
    if (path.size() != 2 || path[0] != "Users") return std::nullopt;
    const std::string& name = path[1];
    // The last mark is the one that splits, so a nickname may contain the mark itself:
    // "a-Data-b-Data-3" gives "a-Data-b". A mark at the very start would leave an empty nickname
    // and is refused.
    const auto mark = name.rfind(kDataMark);
    if (mark == std::string::npos || mark == 0) return std::nullopt;
    const std::string_view number = std::string_view(name).substr(mark + kDataMark.size());
    // Only the length and the digits are checked, and the number is never converted: "0000000001"
    // and "9999999999" both pass, while eleven digits do not.
    if (number.empty() || number.size() > 10) return std::nullopt;
    for (char c : number)
        if (c < '0' || c > '9') return std::nullopt;
    return name.substr(0, mark);
}

std::string UserRecordRule::CheckWrite(const std::vector<std::string>& path, const Json& body) {
    if (path.empty()) {
        // A root body that is not an object has no Users or Leaderboard member to check.
        if (!body.is_object()) return {};
        for (const char* top : {"Users", "Leaderboard"}) {
            if (!body.contains(top)) continue;
            // Each part is checked as if it had been written at its own path, so a write at the
            // root cannot get past the rules below.
            if (auto why = CheckWrite({top}, body.at(top)); !why.empty()) return why;
        }
        return {};
    }
    if (path[0] == "Users") {
        if (path.size() == 1) {
            if (!body.is_object()) return body.is_null() ? "" : "Users holds only User records";
            for (const auto& [name, record] : body.items()) {
                const auto nickname = Nickname({"Users", name});
                if (!nickname) return "records under Users/ are named NICKNAME-Data-N";
                if (auto why = CheckPlayerRecord(*nickname, record); !why.empty()) return why;
            }
            return {};
        }
        // A write to Users/Ann-Data-1/userScore would change one member without the rest being
        // seen, so it is refused whatever its value.
        if (path.size() > 2) return "a User record is written whole, at Users/NICKNAME-Data-N";
        const auto nickname = Nickname(path);
        if (!nickname) return "records under Users/ are named NICKNAME-Data-N";
        return CheckPlayerRecord(*nickname, body);
    }
    if (path[0] == "Leaderboard") {
        if (path.size() == 1) {
            if (body.is_object() && body.contains("1")) return CheckRecordOrNull(body.at("1"));
            return {};
        }
        // Only entry "1" holds a User record; the other entries are free in form at any depth.
        if (path[1] != "1") return {};
        if (path.size() > 2) return "a User record is written whole, at Leaderboard/1";
        return CheckRecordOrNull(body);
    }
    return {};
}

}  // namespace qv::db
