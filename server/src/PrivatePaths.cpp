/*
 * Sorts split paths into the private kinds, checks the body of a save, and brings a typed transfer
 * code to one spelling. The functions share no state and answer by return value, but an empty
 * string means opposite things: CheckSaveBody accepts the body with it, NormaliseTransferCode
 * refuses the code.
 */
#include "PrivatePaths.h"

#include <cstdint>
#include <limits>

#include "JsonBody.h"

namespace qv::db {

PrivatePath ClassifyPrivate(const std::vector<std::string>& segments) {
    PrivatePath path;
    if (segments.empty()) return path;
    if (segments[0] == kTransferRoot) {
        // Anything deeper than the transfer root keeps the default kind, as an ordinary path does.
        if (segments.size() == 1) path.kind = PrivatePath::Kind::TransferRedeem;
        return path;
    }
    if (segments[0] != kPrivateRoot) return path;
    if (segments.size() <= 2) {
        path.kind = PrivatePath::Kind::PrivateRoot;
        return path;
    }
    // Stays the answer for a wrong depth or an unmatched third segment, and nickname is then left
    // unset.
    path.kind = PrivatePath::Kind::Unknown;
    if (segments.size() != 3) return path;
    if (segments[2] == "save")
        path.kind = PrivatePath::Kind::Save;
    else if (segments[2] == "transfer")
        path.kind = PrivatePath::Kind::TransferAsk;
    else
        return path;
    path.nickname = segments[1];
    return path;
}

std::string CheckSaveBody(std::string_view body) {
    auto parsed = JsonBody::Parse(body);
    if (!parsed.ok) return parsed.error;
    const Json& value = parsed.value;
    if (!value.is_object()) return "a save must be an object";
    for (const auto& [key, member] : value.items())
        if (key != "store" && key != "savedAt")
            return "a save holds only \"store\" and \"savedAt\"";
    const auto store = value.find("store");
    if (store == value.end() || !store->is_string()) return "a save needs \"store\", a string";
    const auto savedAt = value.find("savedAt");
    if (savedAt == value.end()) return "a save needs \"savedAt\"";
    // Integers past the signed 64-bit range would not survive a round trip on every client.
    const bool fits = (savedAt->is_number_unsigned() &&
                       savedAt->get<std::uint64_t>() <=
                           static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) ||
                      (savedAt->is_number_integer() && !savedAt->is_number_unsigned() &&
                       savedAt->get<std::int64_t>() >= 0);
    // 0 and 9223372036854775807 pass; -1, 9223372036854775808 and 1.0 are refused, the last
    // because it parses as a float.
    if (!fits) return "\"savedAt\" must be a non-negative whole number of seconds";
    return {};
}

std::string NormaliseTransferCode(std::string_view typed) {
    std::string code;
    for (char c : typed) {
        // Separators are skipped before counting, so they may stand anywhere, even doubled.
        if (c == '-' || c == ' ') continue;
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (kTransferAlphabet.find(c) == std::string_view::npos) return {};
        // Tested before appending, so overlong input stops at its first extra symbol.
        if (code.size() == kTransferCodeLength) return {};
        code += c;
    }
    if (code.size() != kTransferCodeLength) return {};
    return code;
}

}  // namespace qv::db
