#pragma once

namespace qv {
class Scene;
}

namespace qv::game {

struct GameParts;

// The offline gift and the play clocks on a root of their own, the air gift menu and the
// offline gift panel. The panels' advert controls get their listeners in the advert builder.
void BuildGifts(Scene& scene, GameParts& parts);

}  // namespace qv::game
