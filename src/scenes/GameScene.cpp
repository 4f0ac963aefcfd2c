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
#include "platform/GameObject.h"
#include "platform/GridLayout.h"
#include "platform/Image.h"
#include "platform/NumberText.h"
#include "platform/Resources.h"
#include "platform/Scene.h"
#include "platform/Text.h"
#include "platform/TriggerZone.h"
#include "state/Constants.h"
#include "state/ItemDataBase.h"

namespace qv {

namespace {

// One picture per catalogue entry, named by kind id: "0" for entry 0 up to the video gift.
constexpr int kPictureCount = 57;
// Slot indices run up to 14 (15 slots at most); per-slot scene data covers them all.
constexpr int kMaxSlots = 15;
// Every kind of the chain (1 to 50) is a product; the shop unlocks them by progress, and the
// content's balance counts on buying up to four kinds below the best one. Kinds from here on
// (the upgrades, the gifts) are not products.
constexpr int kProductKinds = 51;
// Score per merge, by level (index = level - 1): later eras are worth more.
const std::vector<std::int32_t> kMergeScore = {10, 15,  20,  30,  40,  55,  70,
                                               90, 110, 135, 160, 190, 220, 250};

// Every kind of the chain can reach the lane; the upgrades and gifts beyond it have no speed.
constexpr int kRunnerKinds = 50;
// Track geometry, in track units.
constexpr float kTrackUnit = 100.0f;  // canvas pixels per unit
constexpr float kRunnerSide = 0.8f;
constexpr Vec2 kLoopCorners[] = {{1.5f, 1.5f}, {8.5f, 1.5f}, {8.5f, 4.5f}, {1.5f, 4.5f}};

// Board cells, and the drop zone inside each: the carried picture's sensor (a square of
// kSensorSide) can only reach a slot's zone once the finger is inside that slot, so leaving the
// previous slot, which clears "BackkCome", always comes before entering the next zone.
constexpr Vec2 kSlotCell{300.0f, 140.0f};
constexpr float kSensorSide = 20.0f;
constexpr float kDropZoneInset = 15.0f;
static_assert(kDropZoneInset > kSensorSide / 2.0f);

// Trigger layers. The carried item's sensor meets only the places that take a dropped item;
// runners meet only the pay point, so a runner passing under the finger never spoils a drop.
constexpr unsigned kDropLayer = 1u << 0;
constexpr unsigned kTrackLayer = 1u << 1;

constexpr Color kBackdrop{24, 30, 46, 255};
constexpr Color kBar{16, 20, 32, 255};
constexpr Color kTrackGround{52, 96, 60, 255};
constexpr Color kTrackLoop{150, 110, 72, 255};
constexpr Color kInfield{64, 118, 72, 255};
constexpr Color kBoardPanel{34, 42, 64, 255};
constexpr Color kSlotTile{58, 70, 102, 255};
constexpr Color kMergeHint{255, 214, 90, 150};
constexpr Color kLockedTint{110, 110, 110, 200};
constexpr Color kButton{70, 110, 200, 255};
constexpr Color kTrash{170, 64, 64, 255};
constexpr Color kPanel{20, 24, 38, 240};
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

// A trigger zone that meets only zones of its own layer.
TriggerZone* Zone(GameObject& o, unsigned layer, Vec2 size = {0.0f, 0.0f}) {
    auto* zone = o.AddComponent<TriggerZone>(size);
    zone->layer = layer;
    zone->mask = layer;
    return zone;
}

Text* Label(GameObject& o, std::string text, float size, TextAlign align = TextAlign::Centre) {
    Text* t = o.AddComponent<Text>(std::move(text), size);
    t->align = align;
    return t;
}

Image* Panel(GameObject& o, Color c, bool raycast = false) {
    Image* img = o.AddComponent<Image>("", c);
    img->raycastTarget = raycast;
    return img;
}

// A board slot: its own tile image (the hit target) and, by child position, the merge hint
// with its drop zone, the picture, the count label, the level label and the locked look.
// Smaller screens get larger labels so the numbers stay readable.
void BuildSlot(GameObject& root, float labelSize) {
    root.AddComponent<Image>("", kSlotTile);
    root.AddComponent<Slot>();
    auto* slot = root.AddComponent<InventorySlot>();

    GameObject* hint = Fill(root, "MergeHint", -6.0f);
    hint->SetTag("InventorySlotChild");
    Panel(*hint, kMergeHint)->SetEnabled(false);
    Zone(*hint, kDropLayer,
         {kSlotCell.x - 2.0f * kDropZoneInset, kSlotCell.y - 2.0f * kDropZoneInset});

    auto placePicture = [](GameObject& o) {
        o.rect.anchor = {0.0f, 0.5f};
        o.rect.pivot = {0.0f, 0.5f};
        o.rect.position = {14.0f, 0.0f};
        o.rect.size = {116.0f, 116.0f};
    };
    GameObject* picture = root.AddChild("Picture");
    placePicture(*picture);
    // Shown by the slot once it holds an item; a picture-less image would draw a blank tile.
    Image* pictureImage = picture->AddComponent<Image>();
    pictureImage->raycastTarget = false;
    pictureImage->SetEnabled(false);

    GameObject* count = root.AddChild("Count");
    count->rect.anchor = {1.0f, 0.0f};
    count->rect.pivot = {1.0f, 0.0f};
    count->rect.position = {-12.0f, 8.0f};
    count->rect.size = {90.0f, labelSize};
    Label(*count, "", labelSize * 0.7f, TextAlign::Right);

    GameObject* level = root.AddChild("Level");
    level->rect.anchor = {1.0f, 1.0f};
    level->rect.pivot = {1.0f, 1.0f};
    level->rect.position = {-16.0f, -10.0f};
    level->rect.size = {150.0f, labelSize * 1.4f};
    Label(*level, "", labelSize, TextAlign::Right);

    // While the item runs, tapping its locked look calls the runner back.
    GameObject* locked = root.AddChild("Locked");
    placePicture(*locked);
    locked->AddComponent<Image>("", kLockedTint);
    locked->AddComponent<Button>()->AddListener(*slot, "comeBack");
    locked->SetActive(false);
}

}  // namespace

void BuildGameScene(Scene& scene) {
    // Drawn first, so behind everything; the era backgrounds replace its colour later.
    Box(scene, "Background", {0, 0, 1080, 1920})
        ->AddComponent<Image>("", kBackdrop)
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

    // Top bar: money now, the level bar and level name when levels arrive.
    GameObject* topBar = Box(scene, "TopBar", {0, 0, 1080, 150});
    Panel(*topBar, kBar);
    money->Money =
        Label(*Box(scene, "MoneyText", {40, 30, 560, 90}, topBar), "", 64, TextAlign::Left);
    Box(scene, "LevelBar", {640, 40, 400, 36}, topBar);
    Label(*Box(scene, "LevelName", {640, 84, 400, 44}, topBar), "", 32, TextAlign::Right);

    // The track, measured in units of kTrackUnit pixels: 10 by 6 units. Runners walk the
    // centre line of the loop's band, a 7 by 3 rectangle: 20 units a lap, the length the lane's
    // income per second assumes.
    GameObject* track = Box(scene, "Track", {40, 170, 1000, 600});
    track->rect.unitScale = kTrackUnit;
    Panel(*track, kTrackGround);
    Panel(*UnitBox(scene, "Loop", {1.0f, 1.0f}, {8.0f, 4.0f}, *track), kTrackLoop);
    Panel(*UnitBox(scene, "Infield", {2.0f, 2.0f}, {6.0f, 2.0f}, *track), kInfield);
    GameObject* waypoints = Fill(*track, "Waypoints", 0.0f);
    waypoints->rect.unitScale = kTrackUnit;
    std::vector<GameObject*> loop;
    for (Vec2 corner : kLoopCorners) {
        GameObject* point = UnitBox(scene, "Waypoint " + FormatInt(static_cast<int>(loop.size())),
                                    corner, {0.0f, 0.0f}, *waypoints, {0.5f, 0.5f});
        loop.push_back(point);
    }
    // Runners start at the first corner; the pay point sits halfway down the right-hand side,
    // so a freshly sent runner pays after 8.5 units and then once every lap.
    Panel(*UnitBox(scene, "StartMarker", {1.5f, 1.0f}, {0.12f, 1.0f}, *track, {0.5f, 0.0f}),
          {240, 240, 240, 255});
    GameObject* finish =
        UnitBox(scene, "Finish", {8.5f, 3.0f}, {1.0f, 0.12f}, *track, {0.5f, 0.5f});
    finish->SetTag("Finish");
    Panel(*finish, {230, 60, 60, 255});
    Zone(*finish, kTrackLayer, {90.0f, 90.0f});
    auto* itemValue = finish->AddComponent<ItemValue>();
    itemValue->s = constants;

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
        Zone(o, kTrackLayer);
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

    // The lane's count ("2/5") and income ("12.50/sec") beside the track.
    GameObject* laneInfo = Box(scene, "LaneInfo", {40, 780, 1000, 70});
    run->slotRunNumberText =
        Label(*Box(scene, "RunCountText", {0, 0, 400, 70}, laneInfo), "", 48, TextAlign::Left);
    run->secText =
        Label(*Box(scene, "IncomeText", {400, 0, 600, 70}, laneInfo), "", 48, TextAlign::Right);

    // The board: a three-column grid of wide tiles, up to five rows for fifteen slots. Its
    // children are the slots alone, in index order.
    GameObject* board = Box(scene, "Inventory", {40, 860, 1000, 790});
    board->SetTag("Inventory");
    Panel(*board, kBoardPanel);
    auto* grid = board->AddComponent<GridLayout>();
    grid->columns = 3;
    grid->cellSize = kSlotCell;
    grid->spacing = {26.0f, 14.0f};
    grid->padding = {0.0f, 11.0f};
    auto* inventory = board->AddComponent<Inventory>();
    inventory->s = constants;
    inventory->run = run;
    run->env = inventory;
    inventory->slot720 = scene.AddTemplate("slot720", [](GameObject& o) { BuildSlot(o, 48.0f); });
    inventory->slot = scene.AddTemplate("slot", [](GameObject& o) { BuildSlot(o, 42.0f); });
    inventory->slot2K = scene.AddTemplate("slot2K", [](GameObject& o) { BuildSlot(o, 38.0f); });
    inventory->ButonProductId.assign(kMaxSlots, 0);

    // Bottom bar: the discard area, the shop and share buttons.
    GameObject* bottomBar = Box(scene, "BottomBar", {0, 1680, 1080, 240});
    Panel(*bottomBar, kBar);
    GameObject* trash = Box(scene, "Trash", {40, 20, 200, 200}, bottomBar);
    trash->SetTag("Trash");
    Panel(*trash, kTrash, true);
    Zone(*trash, kDropLayer);
    auto* dropItem = trash->AddComponent<DropItem>();
    dropItem->env = inventory;
    inventory->dropItem = dropItem;
    Label(*Fill(*trash, "Label", 0.0f), "Bin", 44);
    GameObject* shopButton = Box(scene, "ShopButton", {340, 20, 400, 200}, bottomBar);
    Panel(*shopButton, kButton, true);
    shopButton->AddComponent<Button>()->AddListener(*inventory, "StoreOpen");
    Label(*Fill(*shopButton, "Label", 0.0f), "Shop", 56);
    GameObject* shareButton = Box(scene, "ShareButton", {840, 20, 200, 200}, bottomBar);
    Panel(*shareButton, kButton, true);
    shareButton->AddComponent<Button>()->AddListener(*inventory, "ClickShareSS");
    Label(*Fill(*shareButton, "Label", 0.0f), "Share", 44);

    // Per-slot effects, hidden when a slot's runner is called back.
    GameObject* effects = scene.CreateObject("Effects");
    for (int i = 0; i < kMaxSlots; ++i) {
        GameObject* e = effects->AddChild("Effect " + FormatInt(i));
        e->SetActive(false);
        inventory->effects.push_back(e);
    }

    // Panels opened from the board's controls; the shop fills them.
    GameObject* store = Box(scene, "Store", {0, 150, 1080, 1530});
    Panel(*store, kPanel, true);
    inventory->Store = store;
    money->Store = store;
    // Its header: the money copy, the two shelf tabs and the close button; the shelves below.
    money->MoneyStore =
        Label(*Box(scene, "MoneyStore", {40, 30, 400, 90}, store), "", 56, TextAlign::Left);
    auto tab = [&](std::string name, Rect r, std::string caption, const char* operation) {
        GameObject* o = Box(scene, std::move(name), r, store);
        Panel(*o, kButton, true);
        o->AddComponent<Button>()->AddListener(*inventory, operation);
        Label(*Fill(*o, "Label", 0.0f), std::move(caption), 40);
    };
    tab("ProductsTab", {460, 25, 220, 100}, "Items", "ProductsButon");
    tab("UpgradesTab", {700, 25, 220, 100}, "Upgrades", "UpgradesButon");
    tab("CloseButton", {940, 25, 110, 100}, "X", "StoreClose");
    inventory->Products = Box(scene, "Products", {0, 150, 1080, 1380}, store);
    inventory->Upgrades = Box(scene, "Upgrades", {0, 150, 1080, 1380}, store);
    inventory->Upgrades->SetActive(false);
    store->SetActive(false);
    GameObject* moneyPanel = Box(scene, "MoneyPanel", {0, 0, 1080, 150});
    Panel(*moneyPanel, kBar);
    moneyPanel->SetActive(false);
    inventory->MoneyPanel = moneyPanel;
    GameObject* airGiftMenu = Box(scene, "AirGiftMenu", {90, 560, 900, 800});
    Panel(*airGiftMenu, kPanel, true);
    airGiftMenu->SetActive(false);
    inventory->AirGiftMenu = airGiftMenu;

    // The catalogue's board-full warning.
    GameObject* warning = Box(scene, "Warning", {140, 1180, 800, 150});
    Panel(*warning, {200, 70, 50, 230});
    database->warningText = Label(*Fill(*warning, "Label", 0.0f), "No more parking spaces", 48);
    database->warning = warning;
    warning->SetActive(false);

    // The tooltip sits just above the finger.
    GameObject* tooltip = scene.CreateObject("Tooltip");
    tooltip->rect.anchor = {0.0f, 0.0f};
    tooltip->rect.pivot = {0.5f, 1.2f};
    tooltip->rect.size = {460.0f, 90.0f};
    Panel(*tooltip, {0, 0, 0, 200});
    Label(*Fill(*tooltip, "Label", 0.0f), "", 40);
    tooltip->SetActive(false);
    inventory->tooltip = tooltip;

    // Last root, so the carried item draws above everything; it never takes the finger.
    GameObject* dragged = scene.CreateObject("DraggedItem");
    dragged->rect.anchor = {0.0f, 0.0f};
    dragged->rect.size = {140.0f, 140.0f};
    // The pay point ignores what carries the tag " ".
    dragged->SetTag(" ");
    Zone(*dragged, kDropLayer, {kSensorSide, kSensorSide});
    dragged->AddComponent<ItemAir>();
    Fill(*dragged, "Picture", 0.0f)->AddComponent<Image>()->raycastTarget = false;
    GameObject* draggedCount = dragged->AddChild("Count");
    draggedCount->rect.anchor = {1.0f, 1.0f};
    draggedCount->rect.pivot = {1.0f, 1.0f};
    draggedCount->rect.size = {80.0f, 50.0f};
    Label(*draggedCount, "", 36, TextAlign::Right);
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
