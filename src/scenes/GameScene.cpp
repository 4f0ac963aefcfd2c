#include "scenes/GameScene.h"

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "board/DropItem.h"
#include "board/Inventory.h"
#include "board/InventorySlot.h"
#include "board/Slot.h"
#include "income/HighScore.h"
#include "income/ItemAI.h"
#include "income/ItemAir.h"
#include "income/ItemValue.h"
#include "income/MoneySystem.h"
#include "income/Run.h"
#include "platform/Button.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/GridLayout.h"
#include "platform/Image.h"
#include "platform/NumberText.h"
#include "platform/PrefStore.h"
#include "platform/Resources.h"
#include "platform/Scene.h"
#include "platform/Slider.h"
#include "platform/Text.h"
#include "platform/TriggerZone.h"
#include "state/Constants.h"
#include "state/ItemDataBase.h"

namespace qv {

namespace {

// One picture per catalogue entry, named by kind id: "0" for entry 0 up to the video gift.
constexpr int kPictureCount = 57;
// Era backgrounds, "era 1" onwards; the desktop paints each as its own gradient.
constexpr int kEraCount = 8;
// Slot indices run up to 14 (15 slots at most); per-slot scene data covers them all.
constexpr int kMaxSlots = 15;
// Every kind of the chain (1 to 50) is a product; the shop unlocks them by progress, and the
// content's balance counts on buying up to four kinds below the best one. Kinds from here on
// (the upgrades, the gifts) are not products.
constexpr int kProductKinds = 51;
// Score per merge, by level (index = level - 1): later eras are worth more.
const std::vector<std::int32_t> kMergeScore = {10, 15,  20,  30,  40,  55,  70,
                                               90, 110, 135, 160, 190, 220, 250};

// Trigger layers. The carried item's sensor meets only the places that take a dropped item;
// runners meet only the pay point, so a runner passing under the finger never spoils a drop.
constexpr unsigned kDropLayer = 1u << 0;
constexpr unsigned kTrackLayer = 1u << 1;

// The screen, top to bottom, in canvas pixels: the top bar, the track, the lane's count and
// income, the board, the bottom bar with the discard area, the shop and share buttons.
constexpr Rect kTopBar{0, 0, 1080, 132};
constexpr Rect kTrackArea{20, 140, 1040, 560};
constexpr Rect kLaneRow{20, 704, 1040, 112};
constexpr Rect kBottomBar{0, 1730, 1080, 190};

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

// Board cells: three columns of square slots, up to five rows. Inside each, the drop zone:
// the carried picture's sensor (a square of kSensorSide) can only reach a slot's zone once the
// finger is inside that slot, so leaving the previous slot, which clears "BackkCome", always
// comes before entering the next zone.
constexpr int kColumns = 3;
constexpr Vec2 kSlotCell{172.0f, 172.0f};
constexpr float kSlotGap = 10.0f;
constexpr float kBoardWidth = kColumns * kSlotCell.x + (kColumns - 1) * kSlotGap;
constexpr Rect kBoardArea{(1080.0f - kBoardWidth) * 0.5f, kLaneRow.y + kLaneRow.h + 6.0f,
                          kBoardWidth, 5 * kSlotCell.y + 4 * kSlotGap};
constexpr float kPictureInset = 9.0f;  // the item tile fills the rest of the slot
constexpr float kSensorSide = 20.0f;
constexpr float kDropZoneInset = 15.0f;
static_assert(kDropZoneInset > kSensorSide / 2.0f);
static_assert(kBoardArea.y + kBoardArea.h <= kBottomBar.y);

// Rounded shapes are white pictures that an image's colour paints (plain fills headless).
constexpr const char* kRound = "ui-round-24";
constexpr const char* kRoundLarge = "ui-round-40";
constexpr const char* kPill = "ui-pill";

constexpr Color kWhite{255, 255, 255, 255};
constexpr Color kBar{10, 14, 28, 200};
constexpr Color kMoney{255, 214, 92, 255};
constexpr Color kCaption{176, 188, 214, 255};
constexpr Color kBadge{10, 14, 28, 180};
constexpr Color kTrackGround{58, 122, 70, 240};
constexpr Color kTrackLoop{172, 124, 80, 255};
constexpr Color kInfield{86, 152, 88, 255};
constexpr Color kSlotTile{14, 22, 44, 165};
constexpr Color kMergeHint{255, 206, 64, 255};
constexpr Color kLockedTint{120, 120, 130, 210};
constexpr Color kLabelDark{34, 38, 52, 255};
constexpr Color kButton{58, 116, 222, 255};
constexpr Color kShare{120, 88, 210, 255};
constexpr Color kTrash{204, 70, 72, 255};
constexpr Color kSkip{255, 190, 56, 255};
constexpr Color kPanel{16, 20, 36, 242};
constexpr Color kClear{0, 0, 0, 0};

// An object whose rectangle is given from the parent's top-left corner.
GameObject* Box(Scene& scene, std::string name, Rect r, GameObject* parent = nullptr) {
    GameObject* o = scene.CreateObject(std::move(name), parent);
    o->rect.anchor = {0.0f, 0.0f};
    o->rect.pivot = {0.0f, 0.0f};
    o->rect.position = {r.x, r.y};
    o->rect.size = {r.w, r.h};
    return o;
}

// An object inside a unit-scaled parent: position and size in the parent's units.
GameObject* UnitBox(Scene& scene, std::string name, Vec2 position, Vec2 size, GameObject& parent,
                    Vec2 pivot = {0.0f, 0.0f}) {
    GameObject* o = scene.CreateObject(std::move(name), &parent);
    o->rect.anchor = {0.0f, 0.0f};
    o->rect.pivot = pivot;
    o->rect.position = position;
    o->rect.size = size;
    return o;
}

GameObject* Fill(GameObject& parent, std::string name, float inset) {
    GameObject* o = parent.AddChild(std::move(name));
    o->rect.stretch = true;
    o->rect.inset = inset;
    return o;
}

// A child held at a corner (or edge) of its parent: `anchor` is both the parent's point and
// the child's own, `offset` moves it inwards from there.
GameObject* Corner(GameObject& parent, std::string name, Vec2 anchor, Vec2 offset, Vec2 size) {
    GameObject* o = parent.AddChild(std::move(name));
    o->rect.anchor = anchor;
    o->rect.pivot = anchor;
    o->rect.position = offset;
    o->rect.size = size;
    return o;
}

// A trigger zone that meets only zones of its own layer.
TriggerZone* Zone(GameObject& o, unsigned layer, Vec2 size = {0.0f, 0.0f}) {
    auto* zone = o.AddComponent<TriggerZone>(size);
    zone->layer = layer;
    zone->mask = layer;
    return zone;
}

Text* Label(GameObject& o, std::string text, float size, TextAlign align = TextAlign::Centre,
            Color colour = kWhite) {
    Text* t = o.AddComponent<Text>(std::move(text), size);
    t->align = align;
    t->color = colour;
    return t;
}

Image* Panel(GameObject& o, Color c, bool raycast = false, std::string shape = {}) {
    Image* img = o.AddComponent<Image>(std::move(shape), c);
    img->raycastTarget = raycast;
    return img;
}

// A rounded control with a caption that calls `operation` on the board when tapped.
GameObject* Control(Scene& scene, std::string name, Rect r, GameObject* parent, Color colour,
                    std::string caption, float captionSize, Component& target,
                    const char* operation, Color captionColour = kWhite) {
    GameObject* o = Box(scene, std::move(name), r, parent);
    Panel(*o, colour, true, kRoundLarge);
    o->AddComponent<Button>()->AddListener(target, operation);
    Label(*Fill(*o, "Label", 0.0f), std::move(caption), captionSize, TextAlign::Centre,
          captionColour);
    return o;
}

// A board slot: its own tile (the hit target) and, by child position, the merge hint with its
// drop zone, the picture, the count label, the level label and the locked look. The labels sit
// small in the picture's top corners; smaller screens get larger ones so they stay readable.
void BuildSlot(GameObject& root, float labelSize) {
    root.AddComponent<Image>(kRound, kSlotTile);
    root.AddComponent<Slot>();
    auto* slot = root.AddComponent<InventorySlot>();

    // A ring of light round the slot (the picture covers its middle).
    GameObject* hint = Fill(root, "MergeHint", -8.0f);
    hint->SetTag("InventorySlotChild");
    Panel(*hint, kMergeHint, false, "ui-round-32")->SetEnabled(false);
    Zone(*hint, kDropLayer,
         {kSlotCell.x - 2.0f * kDropZoneInset, kSlotCell.y - 2.0f * kDropZoneInset});

    // Shown by the slot once it holds an item; a picture-less image would draw a blank tile.
    Image* pictureImage = Fill(root, "Picture", kPictureInset)->AddComponent<Image>();
    pictureImage->raycastTarget = false;
    pictureImage->SetEnabled(false);

    const Vec2 labelBox{64.0f, labelSize * 1.2f};
    const float in = kPictureInset + 12.0f;
    Label(*Corner(root, "Count", {1.0f, 0.0f}, {-in, in - 4.0f}, labelBox), "", labelSize,
          TextAlign::Right, kLabelDark);
    Label(*Corner(root, "Level", {0.0f, 0.0f}, {in, in - 4.0f}, labelBox), "", labelSize,
          TextAlign::Left, kLabelDark);

    // While the item runs, tapping its locked look calls the runner back.
    GameObject* locked = Fill(root, "Locked", kPictureInset);
    locked->AddComponent<Image>("", kLockedTint);
    locked->AddComponent<Button>()->AddListener(*slot, "comeBack");
    GameObject* badge =
        Corner(*locked, "Running", {0.5f, 1.0f}, {0.0f, -10.0f}, {136.0f, labelSize * 1.4f});
    Panel(*badge, kBadge, false, kPill);
    Label(*Fill(*badge, "Label", 0.0f), "running", labelSize * 0.85f);
    locked->SetActive(false);
}

// The track: grass, the loop's band, start and finish lines, the waypoints, the runner pool
// and the run lane's drop zone over all of it. Returns the lane.
Run* BuildTrack(Scene& scene, Constants* constants, ItemDataBase* database) {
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
    itemValue->s = constants;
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
            ai->s = constants;
            pool.push_back(runner);
        }
    }

    // The drop zone of the run lane covers the whole track; invisible but hit by the finger.
    GameObject* lane = Fill(*track, "RunLane", 0.0f);
    lane->SetTag("Start");
    Panel(*lane, kClear, true);
    Zone(*lane, kDropLayer);
    auto* run = lane->AddComponent<Run>();
    run->itemDB = database;
    run->itemV = itemValue;
    run->ItemRunner = std::move(pool);
    return run;
}

}  // namespace

void BuildGameScene(Scene& scene) {
    // Drawn first, so behind everything.
    Box(scene, "Background", {0, 0, 1080, 1920})
        ->AddComponent<Image>("era 1", kWhite)
        ->raycastTarget = false;

    GameObject* camera = scene.CreateObject("MainCamera");
    camera->SetTag("MainCamera");
    auto* constants = camera->AddComponent<Constants>();
    auto* highScore = camera->AddComponent<HighScore>();
    highScore->levelAddScore = kMergeScore;
    auto* money = camera->AddComponent<MoneySystem>();
    money->s = constants;
    money->currencyCharacter = MoneySystem::DefaultSuffixes();

    GameObject* dbObject = scene.CreateObject("ItemDataBase");
    dbObject->SetTag("ItemDataBase");
    auto* database = dbObject->AddComponent<ItemDataBase>();
    database->s = constants;
    database->products = kProductKinds;
    auto* upgrades = dbObject->AddComponent<ItemUpgDataBase>();
    upgrades->itemDataBase = database;

    // Unused by the board itself; the catalogue's `itemModel` names it.
    scene.AddTemplate("a", [](GameObject&) {});

    // Top bar: the money, and the level's name and bar (filled when levels arrive).
    GameObject* topBar = Box(scene, "TopBar", kTopBar);
    Panel(*topBar, kBar);
    GameObject* coin = Box(scene, "Coin", {32, 30, 72, 72}, topBar);
    Panel(*coin, {214, 150, 40, 255}, false, kPill);
    Panel(*Fill(*coin, "Face", 9.0f), kMoney, false, kPill);
    money->Money = Label(*Box(scene, "MoneyText", {122, 14, 520, 104}, topBar), "", 76,
                         TextAlign::Left, kMoney);
    Label(*Box(scene, "LevelName", {660, 12, 384, 52}, topBar), "", 34, TextAlign::Right);
    auto* levelBar = Box(scene, "LevelBar", {660, 76, 384, 34}, topBar)->AddComponent<Slider>();
    levelBar->background = {30, 38, 66, 230};
    levelBar->fill = {112, 214, 120, 255};

    Run* run = BuildTrack(scene, constants, database);

    // The lane's count ("2/5") and income ("12.50/sec") just below the track.
    GameObject* laneInfo = Box(scene, "LaneInfo", kLaneRow);
    Panel(*Box(scene, "CountBadge", {0, 6, 360, 88}, laneInfo), kBadge, false, kPill);
    Label(*Box(scene, "CountCaption", {30, 6, 120, 88}, laneInfo), "LANE", 28, TextAlign::Left,
          kCaption);
    run->slotRunNumberText =
        Label(*Box(scene, "RunCountText", {140, 6, 190, 88}, laneInfo), "", 52, TextAlign::Left);
    Panel(*Box(scene, "IncomeBadge", {580, 6, 460, 88}, laneInfo), kBadge, false, kPill);
    run->secText = Label(*Box(scene, "IncomeText", {600, 6, 420, 88}, laneInfo), "", 52,
                         TextAlign::Centre, {150, 236, 140, 255});

    // The board: square slots in three columns, up to five rows. Its children are the slots
    // alone, in index order.
    GameObject* board = Box(scene, "Inventory", kBoardArea);
    board->SetTag("Inventory");
    auto* grid = board->AddComponent<GridLayout>();
    grid->columns = kColumns;
    grid->cellSize = kSlotCell;
    grid->spacing = {kSlotGap, kSlotGap};
    auto* inventory = board->AddComponent<Inventory>();
    inventory->s = constants;
    inventory->run = run;
    run->env = inventory;
    inventory->slot720 = scene.AddTemplate("slot720", [](GameObject& o) { BuildSlot(o, 34.0f); });
    inventory->slot = scene.AddTemplate("slot", [](GameObject& o) { BuildSlot(o, 30.0f); });
    inventory->slot2K = scene.AddTemplate("slot2K", [](GameObject& o) { BuildSlot(o, 28.0f); });
    inventory->ButonProductId.assign(kMaxSlots, 0);

    // Until the guided first minutes exist, a new player skips them here; the board's gift
    // boxes only fall once they are over.
    if (scene.engine().prefs().GetInt("Tutorial") != 1) {
        Control(scene, "SkipTutorial", {260, 1400, 560, 124}, nullptr, kSkip, "Skip tutorial", 52,
                *inventory, "SkipTutorial", kLabelDark);
    }

    // Bottom bar: the discard area, the shop and share buttons.
    GameObject* bottomBar = Box(scene, "BottomBar", kBottomBar);
    Panel(*bottomBar, kBar);
    GameObject* trash = Box(scene, "Trash", {36, 14, 240, 162}, bottomBar);
    trash->SetTag("Trash");
    Panel(*trash, kTrash, true, kRoundLarge);
    Zone(*trash, kDropLayer);
    auto* dropItem = trash->AddComponent<DropItem>();
    dropItem->env = inventory;
    inventory->dropItem = dropItem;
    Label(*Fill(*trash, "Label", 0.0f), "Bin", 48);
    Control(scene, "ShopButton", {316, 14, 448, 162}, bottomBar, kButton, "Shop", 64, *inventory,
            "StoreOpen");
    Control(scene, "ShareButton", {804, 14, 240, 162}, bottomBar, kShare, "Share", 46, *inventory,
            "ClickShareSS");

    // Per-slot effects, hidden when a slot's runner is called back.
    GameObject* effects = scene.CreateObject("Effects");
    for (int i = 0; i < kMaxSlots; ++i) {
        GameObject* e = effects->AddChild("Effect " + FormatInt(i));
        e->SetActive(false);
        inventory->effects.push_back(e);
    }

    // Panels opened from the board's controls; the shop fills them. They cover everything
    // between the two bars.
    GameObject* store = Box(scene, "Store", {0, kTopBar.h, 1080, kBottomBar.y - kTopBar.h});
    Panel(*store, kPanel, true);
    inventory->Store = store;
    money->Store = store;
    // Its header: the money copy, the two shelf tabs and the close button; the shelves below.
    money->MoneyStore = Label(*Box(scene, "MoneyStore", {40, 30, 400, 100}, store), "", 56,
                              TextAlign::Left, kMoney);
    Control(scene, "ProductsTab", {460, 28, 220, 104}, store, kButton, "Items", 40, *inventory,
            "ProductsButon");
    Control(scene, "UpgradesTab", {700, 28, 220, 104}, store, kButton, "Upgrades", 40, *inventory,
            "UpgradesButon");
    Control(scene, "CloseButton", {940, 28, 110, 104}, store, kTrash, "X", 44, *inventory,
            "StoreClose");
    inventory->Products = Box(scene, "Products", {0, 150, 1080, store->rect.size.y - 150}, store);
    inventory->Upgrades = Box(scene, "Upgrades", {0, 150, 1080, store->rect.size.y - 150}, store);
    inventory->Upgrades->SetActive(false);
    store->SetActive(false);
    GameObject* moneyPanel = Box(scene, "MoneyPanel", kTopBar);
    Panel(*moneyPanel, {10, 14, 28, 255});  // covers the money label while the shop shows its own
    moneyPanel->SetActive(false);
    inventory->MoneyPanel = moneyPanel;
    GameObject* airGiftMenu = Box(scene, "AirGiftMenu", {90, 560, 900, 800});
    Panel(*airGiftMenu, kPanel, true, kRoundLarge);
    airGiftMenu->SetActive(false);
    inventory->AirGiftMenu = airGiftMenu;

    // The catalogue's board-full warning.
    GameObject* warning = Box(scene, "Warning", {140, 1180, 800, 150});
    Panel(*warning, {200, 70, 50, 235}, false, kRoundLarge);
    database->warningText = Label(*Fill(*warning, "Label", 0.0f), "No more parking spaces", 48);
    database->warning = warning;
    warning->SetActive(false);

    // The tooltip sits above the finger and the item it carries.
    GameObject* tooltip = scene.CreateObject("Tooltip");
    tooltip->rect.anchor = {0.0f, 0.0f};
    tooltip->rect.pivot = {0.5f, 2.2f};  // clear of the carried item
    tooltip->rect.size = {480.0f, 84.0f};
    Panel(*tooltip, {8, 10, 22, 225}, false, kPill);
    Label(*Fill(*tooltip, "Label", 0.0f), "", 40);
    tooltip->SetActive(false);
    inventory->tooltip = tooltip;

    // Last root, so the carried item draws above everything; it never takes the finger. A
    // little larger than in its slot: lifted.
    GameObject* dragged = scene.CreateObject("DraggedItem");
    dragged->rect.anchor = {0.0f, 0.0f};
    dragged->rect.size = {kSlotCell.x, kSlotCell.y};
    // The pay point ignores what carries the tag " ".
    dragged->SetTag(" ");
    Zone(*dragged, kDropLayer, {kSensorSide, kSensorSide});
    dragged->AddComponent<ItemAir>();
    Fill(*dragged, "Picture", 0.0f)->AddComponent<Image>()->raycastTarget = false;
    GameObject* draggedCount =
        Corner(*dragged, "Count", {1.0f, 0.0f}, {-22.0f, 18.0f}, {64.0f, 40.0f});
    Label(*draggedCount, "", 34, TextAlign::Right, kLabelDark);
    draggedCount->SetActive(false);
    dragged->SetActive(false);
    inventory->draggedItem = dragged;
}

namespace {

Value ItemValueOf(const Item& item) {
    return Value::Object{{"name", item.itemName ? Value(*item.itemName) : Value(nullptr)},
                         {"id", item.itemId},
                         {"value", item.itemValue}};
}

Value ItemList(const std::vector<Item>& items) {
    Value::List out;
    out.reserve(items.size());
    for (const Item& item : items) out.push_back(ItemValueOf(item));
    return out;
}

template <class T>
Value List(const std::vector<T>& values) {
    Value::List out;
    out.reserve(values.size());
    for (const T& v : values) out.emplace_back(v);
    return out;
}

}  // namespace

void RegisterGameComponents(ComponentRegistry& r, Resources& resources) {
    for (int id = 0; id < kPictureCount; ++id) resources.AddPicture(FormatInt(id), 128, 128);
    for (int era = 1; era <= kEraCount; ++era)
        resources.AddPicture("era " + FormatInt(era), 1080, 1920);

    r.AddField<Constants>("totalItem", [](const Constants& c) { return Value(c.totalItem); });
    r.AddField<Constants>("videoGiftNumber",
                          [](const Constants& c) { return Value(c.videoGiftNumber); });
    r.AddField<Constants>("giftTimer", [](const Constants& c) { return Value(c.giftTimer); });

    r.AddField<ItemDataBase>("items", [](const ItemDataBase& d) { return ItemList(d.items); });
    r.AddField<ItemDataBase>("productsNames",
                             [](const ItemDataBase& d) { return List(d.productsNames); });
    r.AddField<ItemDataBase>("price", [](const ItemDataBase& d) { return List(d.price); });
    r.AddField<ItemDataBase>("speed", [](const ItemDataBase& d) { return List(d.speed); });
    r.AddField<ItemDataBase>("products", [](const ItemDataBase& d) { return Value(d.products); });
    r.AddMethod<ItemDataBase>("Warning", &ItemDataBase::Warning);

    r.AddField<ItemValue>("values", [](const ItemValue& v) { return List(v.values); });

    r.AddField<Inventory>("items", [](const Inventory& b) { return ItemList(b.items); });
    r.AddField<Inventory>("slotFull", [](const Inventory& b) { return Value(b.slotFull); });
    r.AddField<Inventory>("activeSlot", [](const Inventory& b) { return Value(b.activeSlot); });
    r.AddField<Inventory>("slotNumber", [](const Inventory& b) { return Value(b.slotNumber); });
    r.AddField<Inventory>("giftTimer", [](const Inventory& b) { return Value(b.giftTimer); });
    r.AddField<Inventory>("AirItem", [](const Inventory& b) { return Value(b.AirItem); });
    r.AddField<Inventory>("newItemSlotNumber",
                          [](const Inventory& b) { return Value(b.newItemSlotNumber); });
    r.AddField<Inventory>("draggedItemBool",
                          [](const Inventory& b) { return Value(b.draggedItemBool); });
    r.AddField<Inventory>("toolTipBool", [](const Inventory& b) { return Value(b.toolTipBool); });
    r.AddField<Inventory>("firstMoney", [](const Inventory& b) { return Value(b.firstMoney); });
    r.AddField<Inventory>("selectSlot", [](const Inventory& b) {
        return b.selectSlot ? Value(b.selectSlot->name) : Value(nullptr);
    });
    r.AddField<Inventory>("ButonProductId",
                          [](const Inventory& b) { return List(b.ButonProductId); });
    r.AddMethod<Inventory>("AddItem", [](Inventory& b, const Arg& arg) {
        const auto* kind = std::get_if<std::int64_t>(&arg);
        // A number beyond the int range is no kind either.
        if (kind && *kind >= INT_MIN && *kind <= INT_MAX) b.AddItem(static_cast<int>(*kind), 1);
    });
    r.AddMethod<Inventory>("Gift", &Inventory::Gift);
    r.AddMethod<Inventory>("HideDropItem", &Inventory::HideDropItem);
    r.AddMethod<Inventory>("HideRunItem", &Inventory::HideRunItem);
    r.AddMethod<Inventory>("RunItem", &Inventory::RunItem);
    r.AddMethod<Inventory>("ButtonClick", &Inventory::ButtonClick);
    r.AddMethod<Inventory>("NewSlot", &Inventory::NewSlot);
    r.AddMethod<Inventory>("NewSlotUpgrade", &Inventory::NewSlotUpgrade);
    r.AddMethod<Inventory>("RunItemLimit", &Inventory::RunItemLimit);
    r.AddMethod<Inventory>("LevelSystemAddItem", &Inventory::LevelSystemAddItem);
    r.AddMethod<Inventory>("StoreOpen", &Inventory::StoreOpen);
    r.AddMethod<Inventory>("StoreClose", &Inventory::StoreClose);
    r.AddMethod<Inventory>("ProductsButon", &Inventory::ProductsButon);
    r.AddMethod<Inventory>("UpgradesButon", &Inventory::UpgradesButon);
    r.AddMethod<Inventory>("SkipTutorial", &Inventory::SkipTutorial);
    r.AddMethod<Inventory>("AirGiftMenuOpen", &Inventory::AirGiftMenuOpen);
    r.AddMethod<Inventory>("ClickShareSS", &Inventory::ClickShareSS);
    r.AddField<Inventory>("addNewSlot", [](const Inventory& b) { return Value(b.addNewSlot); });

    r.AddField<Inventory>("draggingItem",
                          [](const Inventory& b) { return ItemValueOf(b.draggingItem); });
    r.AddField<Inventory>("toolTipItem",
                          [](const Inventory& b) { return ItemValueOf(b.toolTipItem); });

    r.AddField<InventorySlot>("slotSayi",
                              [](const InventorySlot& slot) { return Value(slot.slotSayi); });
    r.AddField<InventorySlot>("lockdelete",
                              [](const InventorySlot& slot) { return Value(slot.lockdelete); });
    r.AddField<InventorySlot>("timer", [](const InventorySlot& slot) { return Value(slot.timer); });
    r.AddMethod<InventorySlot>("comeBack", &InventorySlot::comeBack);
    r.AddMethod<InventorySlot>("ComeBack", &InventorySlot::ComeBack);

    r.AddField<HighScore>("score", [](const HighScore& h) { return Value(h.score); });

    r.AddField<Run>("slotRunNumber", [](const Run& run) { return Value(run.slotRunNumber); });
    r.AddField<Run>("total", [](const Run& run) { return Value(run.total); });
    r.AddMethod<Run>("Remove", &Run::Remove);
    r.AddMethod<Run>("SlotRunNumberUpdate", &Run::SlotRunNumberUpdate);

    r.AddField<ItemAI>("waypointIndex", [](const ItemAI& ai) { return Value(ai.waypointIndex); });
    r.AddField<ItemAI>("moveSpeed", [](const ItemAI& ai) { return Value(ai.moveSpeed); });
}

}  // namespace qv
