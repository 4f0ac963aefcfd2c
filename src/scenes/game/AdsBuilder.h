#pragma once

namespace qv {
class Scene;
}

namespace qv::game {

struct GameParts;

// The advert loader and the reward dispatcher, the double-speed offer with its badge, the air
// gift that floats across the track with the double-earnings badge, and the pop-ups that
// announce a reward. Built before the shop panel, which covers them while open.
void BuildAdverts(Scene& scene, GameParts& parts);
// The notice an offer shows when there is no video; over the reward panels, so built after
// them.
void BuildNoVideoNotice(Scene& scene, GameParts& parts);
// The offline gift panel's and the air gift menu's buttons, once those are built.
void WireRewardPanels(Scene& scene, GameParts& parts);

}  // namespace qv::game
