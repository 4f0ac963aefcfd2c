#pragma once

namespace qv {
class Scene;
}

namespace qv::game {

struct GameParts;

// What the level system shows over the game, built after the board so they draw above it.

// The new-kind announcement: the two merged items, the new kind and the explosion behind it.
void BuildAnnouncement(Scene& scene, GameParts& parts);
// The announcement's explosion frames [first, end) in the current era's colours.
void DrawExplosion(Scene& scene, int first, int end);
// The level-up screen, also shown for the current level from the top bar; it takes every
// touch while it is up.
void BuildLevelUp(Scene& scene, GameParts& parts);
// The loading cover in the current era's colours, over everything.
void BuildLoadingCover(Scene& scene, GameParts& parts);

}  // namespace qv::game
