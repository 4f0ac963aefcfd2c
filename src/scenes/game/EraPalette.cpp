#include "scenes/game/EraPalette.h"

#include <iterator>

namespace qv::game {

namespace {

constexpr EraColours kPalettes[] = {
    {{255, 246, 200, 255}, {255, 170, 70, 255}, {150, 226, 110, 255}},   // Stone: fire, meadow
    {{255, 240, 200, 255}, {230, 150, 70, 255}, {255, 214, 120, 255}},   // Bronze: bronze, gold
    {{240, 248, 255, 255}, {150, 190, 230, 255}, {255, 140, 60, 255}},   // Iron: steel, forge
    {{255, 255, 245, 255}, {110, 180, 240, 255}, {250, 220, 140, 255}},  // Classical: sea, laurel
    {{255, 240, 220, 255}, {230, 60, 80, 255}, {255, 200, 80, 255}},     // Medieval: crimson, gold
    {{255, 250, 230, 255}, {90, 200, 200, 255}, {240, 180, 80, 255}},    // Renaissance: teal, ochre
    {{255, 240, 210, 255}, {255, 120, 40, 255}, {210, 210, 210, 255}},   // Industrial: furnace
    {{255, 250, 230, 255}, {255, 150, 120, 255}, {170, 130, 240, 255}},  // Motor: sunset, dusk
    {{255, 255, 255, 255}, {90, 170, 255, 255}, {230, 240, 255, 255}},   // Jet: sky, contrails
    {{230, 255, 255, 255}, {40, 230, 230, 255}, {240, 80, 220, 255}},    // Digital: cyan, magenta
    {{250, 245, 255, 255}, {140, 110, 255, 255}, {120, 220, 255, 255}},  // Space: indigo, ion
    {{255, 250, 240, 255}, {240, 100, 200, 255}, {255, 220, 120, 255}},  // Star: nebula, starlight
    {{255, 255, 255, 255}, {255, 220, 110, 255}, {255, 255, 210, 255}},  // Light: gold, radiance
};
static_assert(std::size(kPalettes) == kEraPaletteCount);

}  // namespace

EraColours EraPalette(int era) {
    const int n = kEraPaletteCount;
    const int i = ((era - 1) % n + n) % n;
    return kPalettes[i];
}

}  // namespace qv::game
