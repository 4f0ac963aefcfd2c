#pragma once

#include <string>
#include <vector>

namespace qv {
class Resources;
}

namespace qv::game {

constexpr int kExplosionFrames = 24;

// Draws the new-kind announcement's explosion in the colours of `era` (from 1) and adds the
// frames to the resources as pictures "boom 0" to "boom 23"; returns their names in playing
// order.
std::vector<std::string> AddExplosionFrames(Resources& resources, int era);

}  // namespace qv::game
