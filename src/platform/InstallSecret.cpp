#include "platform/InstallSecret.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdint>

#include "platform/PrefStore.h"

namespace qv {

bool InstallSecret::WellFormed(std::string_view secret) {
    if (secret.size() != 32) return false;
    for (char c : secret)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

std::string InstallSecret::Make() {
    std::uint8_t bytes[16];
    std::size_t got = 0;
    while (got < sizeof bytes) {
        const ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return {};
        got += static_cast<std::size_t>(n);
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (std::uint8_t b : bytes) {
        out += kHex[b >> 4];
        out += kHex[b & 0x0F];
    }
    return out;
}

std::string InstallSecret::Get(PrefStore& prefs) {
    std::string secret = prefs.GetString(kKey);
    if (WellFormed(secret)) return secret;
    secret = Make();
    if (!secret.empty()) prefs.SetString(kKey, secret);
    return secret;
}

}  // namespace qv
