#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qv::db {

// The places below "Private" (a player's own save and the transfer code that moves it) and the
// redeeming of a code at "Transfer". They are read and written only with the owning install's
// secret, so the server and the game's stand-in database classify paths the same way.
struct PrivatePath {
    enum class Kind {
        Public,          // the ordinary JSON tree
        Save,            // Private/NICK/save
        TransferAsk,     // Private/NICK/transfer (POST)
        TransferRedeem,  // Transfer (POST; other methods treat it as Public)
        PrivateRoot,     // Private or Private/NICK: refused (403)
        Unknown,         // anything else below Private: not found (404)
    } kind = Kind::Public;
    std::string nickname;  // decoded, for Save and TransferAsk
};

inline constexpr std::string_view kPrivateRoot = "Private";
inline constexpr std::string_view kTransferRoot = "Transfer";
inline constexpr std::size_t kMaxSaveBody = 64 * 1024;
inline constexpr std::string_view kTransferAlphabet = "23456789ABCDEFGHJKMNPQRSTUVWXYZ";
inline constexpr std::size_t kTransferCodeLength = 8;

// Segments as PathRules::Parsed gives them (decoded, already checked).
PrivatePath ClassifyPrivate(const std::vector<std::string>& segments);

// Empty when the body is a private save ({"store": string, "savedAt": non-negative integer},
// nothing else), else the reason (400). The size bound is the caller's (413).
std::string CheckSaveBody(std::string_view body);

// A code as typed: upper-cased, '-' and spaces dropped. Empty when what is left is not
// 8 characters of the alphabet.
std::string NormaliseTransferCode(std::string_view typed);

}  // namespace qv::db
