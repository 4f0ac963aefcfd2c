#include "scenes/game/TrackBuilder.h"

#include <cstddef>
#include <utility>
#include <vector>

#include "income/ItemAI.h"
#include "income/ItemValue.h"
#include "income/Run.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/NumberText.h"
#include "platform/Scene.h"
#include "scenes/game/GameParts.h"
#include "scenes/game/SceneKit.h"

namespace qv::game {

namespace {

// Every kind of the chain can reach the lane; the upgrades and gifts beyond it have no speed.
constexpr int kRunnerKinds = 50;
// Track geometry, in track units: the track is 5 units high.
constexpr float kTrackUnit = kTrackArea.h / 5.0f;  // canvas pixels per unit
constexpr float kTrackWidth = kTrackArea.w / kTrackUnit;
// A runner is drawn as wide as the band; its trigger zone, which sets when it pays, is smaller.
constexpr float kRunnerSide = 1.0f;
constexpr float kRunnerZoneSide = 0.8f;
// The loop's band, one unit wide, centred; runners walk its centre line, a 7 by 3 rectangle:
// 20 units a lap, the length the lane's income per second assumes.
constexpr Vec2 kBandOrigin{(kTrackWidth - 8.0f) * 0.5f, 0.5f};
constexpr Vec2 kLoopCorners[] = {{kBandOrigin.x + 0.5f, kBandOrigin.y + 0.5f},
                                 {kBandOrigin.x + 7.5f, kBandOrigin.y + 0.5f},
                                 {kBandOrigin.x + 7.5f, kBandOrigin.y + 3.5f},
                                 {kBandOrigin.x + 0.5f, kBandOrigin.y + 3.5f}};
// The pay point sits halfway down the right-hand side, 8.5 units from the start.
constexpr Vec2 kPayPoint{kBandOrigin.x + 7.5f, kBandOrigin.y + 2.0f};
constexpr float kPayZoneSide = 0.9f;

}  // namespace

void BuildTrack(Scene& scene, GameParts& parts) {
    GameObject* track = Box(scene, "Track", kTrackArea);
    track->rect.unitScale = kTrackUnit;
    Panel(*track, kTrackGround, false, kRoundLarge);
    Panel(*UnitBox(scene, "Loop", kBandOrigin, {8.0f, 4.0f}, *track), kTrackLoop, false,
          "ui-round-56");
    const Vec2 infield = kBandOrigin + Vec2{1.0f, 1.0f};
    Panel(*UnitBox(scene, "Infield", infield, {6.0f, 2.0f}, *track), kInfield, false,
          "ui-round-16");

    GameObject* waypoints = Fill(*track, "Waypoints", 0.0f);
    waypoints->rect.unitScale = kTrackUnit;
    std::vector<GameObject*> loop;
    for (Vec2 corner : kLoopCorners) {
        GameObject* point = UnitBox(scene, "Waypoint " + FormatInt(static_cast<int>(loop.size())),
                                    corner, {0.0f, 0.0f}, *waypoints, {0.5f, 0.5f});
        loop.push_back(point);
    }

    // Runners start on the first corner, where the start line crosses the band.
    const Vec2 start = kLoopCorners[0];
    Panel(*UnitBox(scene, "StartMarker", {start.x, start.y - 0.5f}, {0.1f, 1.0f}, *track,
                   {0.5f, 0.0f}),
          kWhite);
    Label(*UnitBox(scene, "StartLabel", infield + Vec2{0.15f, 0.08f}, {1.6f, 0.4f}, *track),
          "START", 26, TextAlign::Left, {236, 244, 236, 255});

    // The pay point: a chequered line across the right-hand side of the band.
    GameObject* finish = UnitBox(scene, "Finish", kPayPoint, {1.0f, 0.2f}, *track, {0.5f, 0.5f});
    finish->SetTag("Finish");
    for (int i = 0; i < 10; ++i) {
        const bool dark = (i % 5 + i / 5) % 2 == 1;
        Panel(*Box(scene, "Square " + FormatInt(i),
                   {(i % 5) * 0.2f * kTrackUnit, (i / 5) * 0.1f * kTrackUnit, 0.2f * kTrackUnit,
                    0.1f * kTrackUnit},
                   finish),
              dark ? Color{24, 24, 24, 255} : kWhite);
    }
    Zone(*finish, kTrackLayer, {kPayZoneSide * kTrackUnit, kPayZoneSide * kTrackUnit});
    auto* itemValue = finish->AddComponent<ItemValue>();
    itemValue->s = parts.constants;
    Label(*UnitBox(scene, "FinishLabel", {kPayPoint.x - 0.55f, kPayPoint.y}, {1.6f, 0.4f}, *track,
                   {1.0f, 0.5f}),
          "FINISH", 26, TextAlign::Right, {236, 244, 236, 255});

    // The runner pool: fifteen per kind that can run, hidden until the lane shows one, tagged
    // with the kind; kind k's runners are entries (k - 1) * 15 to (k - 1) * 15 + 14. Hidden
    // objects are not created until shown, so the pool costs little at start-up.
    GameObject* runners = Fill(*track, "Runners", 0.0f);
    runners->rect.unitScale = kTrackUnit;
    const Template* runnerTemplate = scene.AddTemplate("Runner", [](GameObject& o) {
        o.rect.anchor = {0.0f, 0.0f};
        o.rect.size = {kRunnerSide, kRunnerSide};
        o.SetActive(false);
        o.AddComponent<Image>()->raycastTarget = false;
        o.AddComponent<ItemAI>();
        Zone(o, kTrackLayer, {kRunnerZoneSide * kTrackUnit, kRunnerZoneSide * kTrackUnit});
    });
    std::vector<GameObject*> pool;
    pool.reserve(static_cast<std::size_t>(kRunnerKinds) * Run::kRunnersPerKind);
    for (int kind = 1; kind <= kRunnerKinds; ++kind) {
        for (int i = 0; i < Run::kRunnersPerKind; ++i) {
            GameObject* runner = scene.Instantiate(*runnerTemplate, runners);
            runner->SetName("Runner " + FormatInt(kind) + "-" + FormatInt(i));
            runner->SetTag(FormatInt(kind));
            runner->GetComponent<Image>()->picture = FormatInt(kind);
            auto* ai = runner->GetComponent<ItemAI>();
            ai->waypoints = loop;
            ai->s = parts.constants;
            pool.push_back(runner);
        }
    }

    // The drop zone of the run lane covers the whole track; invisible but hit by the finger.
    GameObject* lane = Fill(*track, "RunLane", 0.0f);
    lane->SetTag("Start");
    Panel(*lane, kClear, true);
    Zone(*lane, kDropLayer);
    auto* run = lane->AddComponent<Run>();
    run->itemDB = parts.database;
    run->itemV = itemValue;
    run->ItemRunner = std::move(pool);
    parts.run = run;
}

void BuildLaneInfo(Scene& scene, GameParts& parts) {
    GameObject* laneInfo = Box(scene, "LaneInfo", kLaneRow);
    Panel(*Box(scene, "CountBadge", {0, 6, 360, 88}, laneInfo), kBadge, false, kPill);
    Label(*Box(scene, "CountCaption", {30, 6, 120, 88}, laneInfo), "LANE", 28, TextAlign::Left,
          kCaption);
    parts.run->slotRunNumberText =
        Label(*Box(scene, "RunCountText", {140, 6, 190, 88}, laneInfo), "", 52, TextAlign::Left);
    Panel(*Box(scene, "IncomeBadge", {580, 6, 460, 88}, laneInfo), kBadge, false, kPill);
    parts.run->secText = Label(*Box(scene, "IncomeText", {600, 6, 420, 88}, laneInfo), "", 52,
                               TextAlign::Centre, {150, 236, 140, 255});

    // Covers the count badge for a moment when a drop finds the lane full.
    GameObject* full = Box(scene, "LaneFull", {0, 6, 360, 88}, laneInfo);
    Panel(*full, kLaneFull, false, kPill);
    Label(*Fill(*full, "Label", 0.0f), "Lane full", 48);
    full->SetActive(false);
    parts.run->laneFull = full;
}

}  // namespace qv::game
