/*
 * Reads a saved countdown and lets it through only if it is a usable number of seconds.
 */
#include "ads/Countdown.h"

#include <cmath>
#include <optional>
#include <string>
#include <variant>

#include "platform/Component.h"
#include "platform/NumberText.h"
#include "platform/PrefStore.h"

namespace qv {

float SavedCountdown(const Component& owner, std::string_view key, float full, float fallback) {
    const std::optional<PrefStore::Value> v = owner.prefs().Get(key);
    if (!v) return fallback;
    // Null when the stored value has another type; the tests below then fall through to the log
    // line.
    const auto* seconds = std::get_if<float>(&*v);
    if (seconds && *seconds == 0.0f) return fallback;
    // With full at 60, 12.5 is returned, while 75 and -3 are logged.
    if (seconds && std::isfinite(*seconds) && *seconds > 0.0f && *seconds <= full) return *seconds;
    owner.Log(std::string(owner.TypeNameOf()) + ": saved " + std::string(key) + " " +
              (seconds ? FormatGeneral(*seconds) : std::string("of another type")) +
              " is not a countdown; starting from " + FormatGeneral(fallback));
    return fallback;
}

}  // namespace qv
