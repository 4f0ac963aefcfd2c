#pragma once

#include <string>
#include <string_view>

namespace qv {

class PrefStore;

// The per-install secret the profile server knows an install by: 128 random bits as 32
// lowercase hexadecimal characters, made on first use and kept in the store. It goes only
// into the request header the server expects, never into a log or onto the screen.
class InstallSecret {
  public:
    static constexpr std::string_view kKey = "installSecret";
    static constexpr std::string_view kHeader = "X-Quorvane-Install";

    // The stored secret, or a new one stored now when there is none or it is damaged.
    // Empty only when the system has no randomness to give.
    static std::string Get(PrefStore& prefs);
    static bool WellFormed(std::string_view secret);
    // 32 lowercase hex characters from the system's random source; empty on failure.
    static std::string Make();
};

}  // namespace qv
