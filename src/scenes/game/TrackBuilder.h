#pragma once

namespace qv {
class Scene;
}

namespace qv::game {

struct GameParts;

// The track: grass, the loop, start and finish, the waypoints, the pay point, the runner
// pool and the run lane's drop zone over all of it. Sets run.
void BuildTrack(Scene& scene, GameParts& parts);
// The lane's count ("2/5") and income ("12.50/sec") just below the track.
void BuildLaneInfo(Scene& scene, GameParts& parts);

}  // namespace qv::game
