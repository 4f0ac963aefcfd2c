/*
 * Reads the install's secret from the preference store, and makes and saves a new one when the
 * stored text fails the format check. Make's output always passes WellFormed, so a saved secret is
 * reused on later calls.
 */
#include "platform/InstallSecret.h"

#include <unistd.h>

#include <cstdint>

#include "platform/HexText.h"
#include "platform/PrefStore.h"

namespace qv {

bool InstallSecret::WellFormed(std::string_view secret) {
    if (secret.size() != 32) return false;
    for (char c : secret)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

std::string InstallSecret::Make() {
    // getentropy: the kernel's random source here, the browser's in a web build.
    std::uint8_t bytes[16];
    if (::getentropy(bytes, sizeof bytes) != 0) return {};
    std::string out;
    // Each byte gives two digits, leading zero included, so 16 bytes make exactly 32 characters.
    for (std::uint8_t b : bytes) AppendHexByte(out, b);
    return out;
}

std::string InstallSecret::Get(PrefStore& prefs) {
    std::string secret = prefs.GetString(kKey);
    if (WellFormed(secret)) return secret;
    secret = Make();
    // A failed attempt isn't stored, so the next call tries again.
    if (!secret.empty()) prefs.SetString(kKey, secret);
    return secret;
}

}  // namespace qv
