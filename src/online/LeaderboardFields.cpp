/*
 * Registers the component's readable fields and its submit operation through the shared template.
 */
#include "online/Leaderboard.h"
#include "online/ProfileSyncFields.h"

namespace qv {

void RegisterLeaderboard(ComponentRegistry& r) {
    AddProfileFields<Leaderboard>(r);
}

}  // namespace qv
