#pragma once

#include <string>
#include <vector>

namespace qv {
class Resources;
}

namespace qv::game {

constexpr int kExplosionFrames = 24;
constexpr int kExplosionSize = 256;  // square frames, in pixels

// Draws the new-kind announcement's explosion in the colours of `era` (from 1) and adds the
// frames to the resources as pictures "boom 0" to "boom 23" (replacing an earlier era's);
// returns their names in playing order. A flash, then a ring, rays and sparks that fly out and
// fade: the last frames are nearly clear, so the loop ends on the panel behind it.
std::vector<std::string> AddExplosionFrames(Resources& resources, int era);
// Only frames [first, end): the same pictures, drawn a few at a time.
void AddExplosionFrames(Resources& resources, int era, int first, int end);
std::string ExplosionFrameName(int frame);

}  // namespace qv::game
