#pragma once

namespace qv {
class Scene;
}

namespace qv::game {

struct GameParts;

// The quick-buy button beside the board. Built before the shop panel, which covers it while
// open; the shop and the loading cover wire themselves to it when they are built.
void BuildQuickBuy(Scene& scene, GameParts& parts);

}  // namespace qv::game
