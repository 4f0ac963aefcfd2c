#pragma once

#include "platform/Math.h"

namespace qv::game {

constexpr int kEraPaletteCount = 13;

// The colours the game draws with in an era (from 1): the new-kind explosion's white-hot core,
// its ring and its rays, and its sparks. Each goes with that era's backdrop and stays bright
// enough to read on the announcement's dark panel. Eras past the table go round again.
struct EraColours {
    Color core;
    Color ring;
    Color spark;
};

EraColours EraPalette(int era);

}  // namespace qv::game
