#pragma once

namespace qv {
class Scene;
}  // namespace qv

namespace qv::game {

struct GameParts;

// The track: its looks (backgrounds), the start and finish lines (each finish a pay point),
// the waypoints, the runner pool and the run lane's drop zone over all of it. Sets run,
// trackBackgrounds, startMarkers and finishMarkers.
void BuildTrack(Scene& scene, GameParts& parts);
// Length of a lap, in track units, once the "Line" upgrade has been bought `step` times
// (0 in a fresh game), and how many lengths there are (the first included).
float LapLength(int step);
int LapSteps();
// The lane's count ("2/5") and income ("12.50/sec") just below the track.
void BuildLaneInfo(Scene& scene, GameParts& parts);

}  // namespace qv::game
