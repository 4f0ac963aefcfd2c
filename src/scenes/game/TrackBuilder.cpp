#include "scenes/game/TrackBuilder.h"

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "income/ItemAI.h"
#include "income/ItemValue.h"
#include "income/Run.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/NumberText.h"
#include "platform/Scene.h"
#include "platform/Text.h"
#include "platform/TriggerZone.h"
#include "scenes/game/GameParts.h"
#include "scenes/game/SceneKit.h"
#include "scenes/game/ShowsAlone.h"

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
constexpr Vec2 kInfieldOrigin{kBandOrigin.x + 1.0f, kBandOrigin.y + 1.0f};
constexpr float kPayZoneSide = 0.9f;
constexpr Color kMarkerText{236, 244, 236, 255};
constexpr Color kChequerDark{24, 24, 24, 255};

// The longer track: each "Line" upgrade moves the start line 0.75 units on along the top
// straight and the finish line 2 to 3 units on round the loop, so the stretch a runner walks
// before its first pay grows: 8.5, 10.75, 12.0 and 13.25 units. A lap stays 20 units, so the
// lane's income per second holds; only the first pay comes later. Runners leave from the shown
// start line (it moves the loop's first waypoint), and every lap pays at the shown finish.
constexpr float kStartStep = 0.75f;
constexpr int kMarkerPairs = 4;
struct FinishPlace {
    Vec2 point;     // where the line crosses the band's centre
    bool vertical;  // across the bottom straight rather than the right-hand side
};
constexpr FinishPlace kFinishes[kMarkerPairs] = {
    {{kBandOrigin.x + 7.5f, kBandOrigin.y + 2.0f}, false},  // 8.5 units from the first corner
    {{kBandOrigin.x + 6.0f, kBandOrigin.y + 3.5f}, true},   // 11.5
    {{kBandOrigin.x + 4.0f, kBandOrigin.y + 3.5f}, true},   // 13.5
    {{kBandOrigin.x + 2.0f, kBandOrigin.y + 3.5f}, true},   // 15.5
};

// The looks the track takes as levels and upgrades show its backgrounds, in that order.
struct TrackLookColours {
    const char* name;
    Color ground, band, infield;
};
constexpr TrackLookColours kLooks[] = {
    {"Meadow", kTrackGround, kTrackLoop, kInfield},
    {"Sand", {198, 160, 92, 240}, {146, 92, 56, 255}, {184, 146, 84, 255}},
    {"Stone", {96, 100, 110, 240}, {58, 60, 68, 255}, {120, 124, 132, 255}},
    {"Cinder", {54, 36, 34, 245}, {178, 72, 44, 255}, {84, 58, 52, 255}},
    {"Frost", {196, 214, 232, 240}, {84, 112, 164, 255}, {104, 136, 176, 255}},
    {"Neon", {16, 14, 38, 245}, {232, 60, 196, 255}, {34, 44, 96, 255}},
};

// A track background. Showing one shows the ones before it as well, so a restored save
// brings its predecessors back and the next upgrade takes the background after it; only the
// newest shown one paints, the others lie under it unseen and cost nothing to draw.
class TrackLook : public Component {
    QV_COMPONENT(TrackLook)
  public:
    GameObject* art = nullptr;

    void OnEnable() override {
        GameObject* looks = gameObject().parent();
        if (!looks) return;
        const int self = gameObject().siblingIndex();
        for (int i = 0; i < self; ++i) looks->GetChild(i)->SetActive(true);
        int newest = -1;
        for (int i = 0, n = looks->childCount(); i < n; ++i)
            if (looks->GetChild(i)->activeSelf()) newest = i;
        for (int i = 0, n = looks->childCount(); i < n; ++i) {
            const auto* look = looks->GetChild(i)->GetComponent<TrackLook>();
            if (look && look->art) look->art->SetActive(i == newest);
        }
    }
};

// A start line: runners leave from the loop's first waypoint, so the shown line moves it
// onto itself. It only ever moves on along the top straight, the way runners walk, so none
// of them turns back for it.
class StartLine : public Component {
    QV_COMPONENT(StartLine)
  public:
    GameObject* entry = nullptr;
    Vec2 point;

    void OnEnable() override {
        if (entry) entry->rect.position = point;
    }
};

// A unit-scaled container stretched over the track, for objects placed in track units.
GameObject* UnitLayer(GameObject& track, std::string name) {
    GameObject* o = Fill(track, std::move(name), 0.0f);
    o->rect.unitScale = kTrackUnit;
    return o;
}

void BuildBackgrounds(Scene& scene, GameObject& track, GameParts& parts) {
    GameObject* looks = UnitLayer(track, "Backgrounds");
    for (const TrackLookColours& colours : kLooks) {
        const int index = looks->childCount();
        GameObject* look = UnitLayer(*looks, "Background " + FormatInt(index));
        GameObject* art = UnitLayer(*look, colours.name);
        Panel(*UnitBox(scene, "Ground", {0.0f, 0.0f}, {kTrackWidth, 5.0f}, *art), colours.ground,
              false, kRoundLarge);
        Panel(*UnitBox(scene, "Loop", kBandOrigin, {8.0f, 4.0f}, *art), colours.band, false,
              "ui-round-56");
        Panel(*UnitBox(scene, "Infield", kInfieldOrigin, {6.0f, 2.0f}, *art), colours.infield,
              false, "ui-round-16");
        look->AddComponent<TrackLook>()->art = art;
        // The first look shows in a fresh game; the others wait for levels and upgrades.
        look->SetActive(index == 0);
        parts.trackBackgrounds.push_back(look);
    }
}

void BuildStartLines(Scene& scene, GameObject& track, GameObject& entry, GameParts& parts) {
    GameObject* lines = UnitLayer(track, "Starts");
    for (int i = 0; i < kMarkerPairs; ++i) {
        const Vec2 at = kLoopCorners[0] + Vec2{kStartStep * static_cast<float>(i), 0.0f};
        GameObject* marker = UnitLayer(*lines, "Start " + FormatInt(i));
        Panel(*UnitBox(scene, "Line", {at.x, at.y - 0.5f}, {0.1f, 1.0f}, *marker, {0.5f, 0.0f}),
              kWhite);
        Label(*UnitBox(scene, "Label", {at.x + 0.65f, kInfieldOrigin.y + 0.08f}, {1.6f, 0.4f},
                       *marker),
              "START", 26, TextAlign::Left, kMarkerText);
        auto* line = marker->AddComponent<StartLine>();
        line->entry = &entry;
        line->point = at;
        // One start at a time: showing one hides the others.
        marker->AddComponent<ShowsAlone>();
        marker->SetActive(i == 0);
        parts.startMarkers.push_back(marker);
    }
}

// Each finish line is a pay point of its own, so whichever is shown pays; hidden ones meet
// nothing. All read the same earnings table.
void BuildFinishLines(Scene& scene, GameObject& track, GameParts& parts) {
    GameObject* lines = UnitLayer(track, "Finishes");
    for (int i = 0; i < kMarkerPairs; ++i) {
        const FinishPlace& place = kFinishes[i];
        const Vec2 size = place.vertical ? Vec2{0.2f, 1.0f} : Vec2{1.0f, 0.2f};
        GameObject* marker =
            UnitBox(scene, "Finish " + FormatInt(i), place.point, size, *lines, {0.5f, 0.5f});
        marker->rect.unitScale = kTrackUnit;
        marker->SetTag("Finish");
        // A chequered line across the band: five squares along it, two across.
        for (int k = 0; k < 10; ++k) {
            const int along = k % 5, across = k / 5;
            const Vec2 at = place.vertical ? Vec2{across * 0.1f, along * 0.2f}
                                           : Vec2{along * 0.2f, across * 0.1f};
            const Vec2 square = place.vertical ? Vec2{0.1f, 0.2f} : Vec2{0.2f, 0.1f};
            Panel(*UnitBox(scene, "Square " + FormatInt(k), at, square, *marker),
                  (along + across) % 2 == 1 ? kChequerDark : kWhite);
        }
        // The caption stands in the infield beside the line, in the marker's own units.
        const Vec2 corner = place.point - size * 0.5f;
        if (place.vertical)
            Label(*UnitBox(scene, "Label", Vec2{0.1f, -0.2f}, {1.6f, 0.4f}, *marker, {0.5f, 1.0f}),
                  "FINISH", 26, TextAlign::Centre, kMarkerText);
        else
            Label(*UnitBox(scene, "Label", Vec2{place.point.x - 0.55f, place.point.y} - corner,
                           {1.6f, 0.4f}, *marker, {1.0f, 0.5f}),
                  "FINISH", 26, TextAlign::Right, kMarkerText);
        Zone(*marker, kTrackLayer, {kPayZoneSide * kTrackUnit, kPayZoneSide * kTrackUnit});
        marker->AddComponent<ItemValue>()->s = parts.constants;
        marker->AddComponent<ShowsAlone>();
        marker->SetActive(i == 0);
        parts.finishMarkers.push_back(marker);
    }
}

}  // namespace

void BuildTrack(Scene& scene, GameParts& parts) {
    GameObject* track = Box(scene, "Track", kTrackArea);
    track->rect.unitScale = kTrackUnit;
    BuildBackgrounds(scene, *track, parts);

    // Waypoint 0 is where runners leave from, on the shown start line; the loop's first corner
    // comes last, closing each lap before the top straight.
    GameObject* waypoints = UnitLayer(*track, "Waypoints");
    std::vector<GameObject*> loop;
    for (Vec2 corner :
         {kLoopCorners[0], kLoopCorners[1], kLoopCorners[2], kLoopCorners[3], kLoopCorners[0]}) {
        GameObject* point = UnitBox(scene, "Waypoint " + FormatInt(static_cast<int>(loop.size())),
                                    corner, {0.0f, 0.0f}, *waypoints, {0.5f, 0.5f});
        loop.push_back(point);
    }
    BuildStartLines(scene, *track, *loop[0], parts);
    BuildFinishLines(scene, *track, parts);

    // The runner pool: fifteen per kind that can run, hidden until the lane shows one, tagged
    // with the kind; kind k's runners are entries (k - 1) * 15 to (k - 1) * 15 + 14. Hidden
    // objects are not created until shown, so the pool costs little at start-up.
    GameObject* runners = UnitLayer(*track, "Runners");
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
    // Every finish line reads the same earnings table: any of them gives the lane its rates.
    run->itemV = parts.finishMarkers[0]->GetComponent<ItemValue>();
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
