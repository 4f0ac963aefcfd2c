#include "scenes/game/TrackBuilder.h"

#include <cstddef>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "income/ItemAI.h"
#include "income/ItemValue.h"
#include "income/Run.h"
#include "platform/Component.h"
#include "platform/ComponentRegistry.h"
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

// The shorter lap: each "Line" upgrade moves both straight ends of the loop half a unit in,
// so a lap is 20, 18, 16 and then 14 units and a runner pays 11, 13 and then 14 % more often.
// The start line stands on the loop's top left-hand corner and the finish line halfway down
// its right-hand side; the shown pair sets where the loop's corners are and how wide the band
// is drawn. The lane's label still reckons with a 20-unit lap, so it shows less than a
// shortened lap pays.
constexpr int kMarkerPairs = 4;
constexpr float kInsetStep = 0.5f;  // per side and step

constexpr float Inset(int step) {
    return kInsetStep * static_cast<float>(step);
}

// The looks the track takes as levels and upgrades show its backgrounds, in that order: one
// for each era's level-up and some more to buy.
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
    {"Clay", {196, 104, 68, 240}, {214, 170, 112, 255}, {150, 78, 52, 255}},
    {"Forest", {34, 84, 52, 240}, {128, 88, 54, 255}, {62, 116, 62, 255}},
    {"Coast", {34, 104, 168, 240}, {232, 210, 150, 255}, {48, 150, 172, 255}},
    {"Autumn", {176, 98, 38, 240}, {104, 46, 28, 255}, {206, 146, 56, 255}},
    {"Lavender", {156, 134, 206, 240}, {84, 56, 136, 255}, {120, 98, 176, 255}},
    {"Midnight", {14, 22, 52, 245}, {236, 196, 72, 255}, {34, 48, 96, 255}},
    {"Aurora", {10, 40, 52, 245}, {82, 226, 168, 255}, {28, 84, 104, 255}},
    {"Blossom", {246, 196, 212, 240}, {196, 64, 106, 255}, {214, 120, 150, 255}},
    {"Volcano", {40, 20, 18, 245}, {255, 122, 24, 255}, {96, 34, 22, 255}},
    {"Glacier", {218, 238, 248, 240}, {36, 146, 200, 255}, {84, 156, 196, 255}},
    {"Dusk", {62, 40, 84, 245}, {232, 150, 92, 255}, {96, 62, 116, 255}},
    {"Jade", {18, 108, 88, 240}, {110, 190, 150, 255}, {22, 84, 68, 255}},
    {"Copper", {122, 70, 40, 240}, {72, 162, 142, 255}, {158, 94, 54, 255}},
    {"Starlight", {8, 8, 26, 245}, {138, 150, 222, 255}, {44, 34, 84, 255}},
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
// onto itself.
class StartLine : public Component {
    QV_COMPONENT(StartLine)
  public:
    GameObject* entry = nullptr;
    Vec2 point;

    void OnEnable() override {
        if (entry) entry->rect.position = point;
    }
};

// A finish line's loop: while the line shows, the loop's corners and every look's band and
// infield take the width that belongs to it.
class LoopShape : public Component {
    QV_COMPONENT(LoopShape)
  public:
    std::vector<GameObject*> corners;  // top right, bottom right, bottom left, top left
    std::vector<GameObject*> bands, infields;
    float inset = 0.0f;

    void OnEnable() override {
        const Vec2 at[] = {{kLoopCorners[1].x - inset, kLoopCorners[1].y},
                           {kLoopCorners[2].x - inset, kLoopCorners[2].y},
                           {kLoopCorners[3].x + inset, kLoopCorners[3].y},
                           {kLoopCorners[0].x + inset, kLoopCorners[0].y}};
        for (std::size_t i = 0; i < corners.size() && i < std::size(at); ++i)
            corners[i]->rect.position = at[i];
        for (GameObject* band : bands) {
            band->rect.position = {kBandOrigin.x + inset, kBandOrigin.y};
            band->rect.size = {8.0f - 2.0f * inset, 4.0f};
        }
        for (GameObject* infield : infields) {
            infield->rect.position = {kInfieldOrigin.x + inset, kInfieldOrigin.y};
            infield->rect.size = {6.0f - 2.0f * inset, 2.0f};
        }
    }
};

// The track's helpers hold nothing to read: tools see them through their objects.
void TrackLook::Register(ComponentRegistry&) {}
void StartLine::Register(ComponentRegistry&) {}
void LoopShape::Register(ComponentRegistry&) {}

// A unit-scaled container stretched over the track, for objects placed in track units.
GameObject* UnitLayer(GameObject& track, std::string name) {
    GameObject* o = Fill(track, std::move(name), 0.0f);
    o->rect.unitScale = kTrackUnit;
    return o;
}

struct LookParts {
    std::vector<GameObject*> bands, infields;
};

LookParts BuildBackgrounds(Scene& scene, GameObject& track, GameParts& parts) {
    LookParts made;
    GameObject* looks = UnitLayer(track, "Backgrounds");
    for (const TrackLookColours& colours : kLooks) {
        const int index = looks->childCount();
        GameObject* look = UnitLayer(*looks, "Background " + FormatInt(index));
        GameObject* art = UnitLayer(*look, colours.name);
        Panel(*UnitBox(scene, "Ground", {0.0f, 0.0f}, {kTrackWidth, 5.0f}, *art), colours.ground,
              false, kRoundLarge);
        GameObject* band = UnitBox(scene, "Loop", kBandOrigin, {8.0f, 4.0f}, *art);
        Panel(*band, colours.band, false, "ui-round-56");
        GameObject* infield = UnitBox(scene, "Infield", kInfieldOrigin, {6.0f, 2.0f}, *art);
        Panel(*infield, colours.infield, false, "ui-round-16");
        made.bands.push_back(band);
        made.infields.push_back(infield);
        look->AddComponent<TrackLook>()->art = art;
        // The first look shows in a fresh game; the others wait for levels and upgrades.
        look->SetActive(index == 0);
        parts.trackBackgrounds.push_back(look);
    }
    return made;
}

void BuildStartLines(Scene& scene, GameObject& track, GameObject& entry, GameParts& parts) {
    GameObject* lines = UnitLayer(track, "Starts");
    for (int i = 0; i < kMarkerPairs; ++i) {
        const Vec2 at = kLoopCorners[0] + Vec2{Inset(i), 0.0f};
        GameObject* marker = UnitLayer(*lines, "Start " + FormatInt(i));
        Panel(*UnitBox(scene, "Line", {at.x, at.y - 0.5f}, {0.1f, 1.0f}, *marker, {0.5f, 0.0f}),
              kWhite);
        Label(*UnitBox(scene, "Label", {at.x + 0.65f, kInfieldOrigin.y + 0.08f}, {1.6f, 0.4f},
                       *marker),
              "START", kMinLabel, TextAlign::Left, kMarkerText);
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
void BuildFinishLines(Scene& scene, GameObject& track, const std::vector<GameObject*>& corners,
                      const LookParts& looks, GameParts& parts) {
    GameObject* lines = UnitLayer(track, "Finishes");
    for (int i = 0; i < kMarkerPairs; ++i) {
        const Vec2 point{kLoopCorners[1].x - Inset(i), kBandOrigin.y + 2.0f};
        const Vec2 size{1.0f, 0.2f};
        GameObject* marker =
            UnitBox(scene, "Finish " + FormatInt(i), point, size, *lines, {0.5f, 0.5f});
        marker->rect.unitScale = kTrackUnit;
        marker->SetTag("Finish");
        // A chequered line across the band: five squares along it, two across.
        for (int k = 0; k < 10; ++k) {
            const int along = k % 5, across = k / 5;
            Panel(*UnitBox(scene, "Square " + FormatInt(k), {along * 0.2f, across * 0.1f},
                           {0.2f, 0.1f}, *marker),
                  (along + across) % 2 == 1 ? kChequerDark : kWhite);
        }
        // The caption stands in the infield beside the line, in the marker's own units.
        const Vec2 corner = point - size * 0.5f;
        Label(*UnitBox(scene, "Label", Vec2{point.x - 0.55f, point.y} - corner, {1.6f, 0.4f},
                       *marker, {1.0f, 0.5f}),
              "FINISH", kMinLabel, TextAlign::Right, kMarkerText);
        Zone(*marker, kTrackLayer, {kPayZoneSide * kTrackUnit, kPayZoneSide * kTrackUnit});
        marker->AddComponent<ItemValue>()->s = parts.constants;
        auto* loop = marker->AddComponent<LoopShape>();
        loop->corners = corners;
        loop->bands = looks.bands;
        loop->infields = looks.infields;
        loop->inset = Inset(i);
        marker->AddComponent<ShowsAlone>();
        marker->SetActive(i == 0);
        parts.finishMarkers.push_back(marker);
    }
}

}  // namespace

void BuildTrack(Scene& scene, GameParts& parts) {
    GameObject* track = Box(scene, "Track", kTrackArea);
    track->rect.unitScale = kTrackUnit;
    const LookParts looks = BuildBackgrounds(scene, *track, parts);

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
    BuildFinishLines(scene, *track, {loop.begin() + 1, loop.end()}, looks, parts);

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
    Label(*Box(scene, "CountCaption", {30, 6, 120, 88}, laneInfo), "LANE", kMinLabel,
          TextAlign::Left, kCaption);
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

float LapLength(int step) {
    return 20.0f - 4.0f * Inset(step);
}

int LapSteps() {
    return kMarkerPairs;
}

}  // namespace qv::game
