#pragma once

namespace qv {

class Scene;

// Scene 0, the profile scene every launch passes through: the registration screen of a first
// launch (logo, nickname, country picker, send control, status line, busy indicator) with
// the Data component that registers or uploads and then starts the game scene.
void BuildProfileScene(Scene& scene);
// The same screen run by the older Leaderboard component (records below the base address,
// no country): a tool scene for checks.
void BuildLeaderboardScene(Scene& scene);

}  // namespace qv
