/*
 * Keeps per-kind board counts in the preference store, using the kind's decimal text as the key.
 */
#include "state/BoardCount.h"

#include <cstdint>
#include <limits>

#include "platform/NumberText.h"
#include "platform/PrefStore.h"

namespace qv {

std::string KindKey(int kind) {
    return FormatInt(kind);
}

int SaturatingAdd(int a, int b) {
    // Widening before the addition keeps the sum exact: 2147483647 + 1 is 2147483648 here, then
    // clamped to 2147483647.
    const std::int64_t sum = static_cast<std::int64_t>(a) + b;
    if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(sum);
}

void AddBoardCount(PrefStore& prefs, int kind, int delta) {
    const std::string key = KindKey(kind);
    prefs.SetInt(key, SaturatingAdd(prefs.GetInt(key), delta));
}

}  // namespace qv
