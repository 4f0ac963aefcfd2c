#include "scenes/game/ExplosionFrames.h"

#include "platform/NumberText.h"
#include "platform/Resources.h"

namespace qv::game {

std::vector<std::string> AddExplosionFrames(Resources& resources, int /*era*/) {
    std::vector<std::string> names;
    names.reserve(kExplosionFrames);
    for (int i = 0; i < kExplosionFrames; ++i) {
        names.push_back("boom " + FormatInt(i));
        resources.AddPicture(names.back(), 256, 256);
    }
    return names;
}

}  // namespace qv::game
