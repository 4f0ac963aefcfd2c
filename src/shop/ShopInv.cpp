/*
 * Builds the tiles of the product and upgrade shelves and keeps the item list they show. At start
 * the product shelf picks a template by screen width, makes numbered tiles, copies the catalogue
 * into its items and removes the tiles past the products; the upgrade shelf makes tiles for the id
 * range that its config gave it at creation. In each update the product shelf also passes a kind
 * saved under "Buy" to the board. A tile's number ties together its name, its offer and its entry
 * in the list, so the three must stay in step.
 */
#include "shop/ShopInv.h"

#include <algorithm>

#include "board/Inventory.h"
#include "platform/Animator.h"
#include "platform/ComponentRegistry.h"
#include "platform/Device.h"
#include "platform/Engine.h"
#include "platform/FieldValues.h"
#include "platform/GameObject.h"
#include "platform/NumberText.h"
#include "platform/PrefStore.h"
#include "platform/Scene.h"
#include "shop/Shop.h"
#include "shop/ShopSlot.h"
#include "shop/ShopSlotController.h"
#include "state/BoardCount.h"
#include "state/Constants.h"
#include "state/ItemDataBase.h"
#include "state/ItemFieldValue.h"
#include "state/TableReader.h"

namespace qv {

// Static, so all upgrade shelves share one list; OnCreate hands it to the config reader.
std::vector<std::string> ShopUpgInv::textArray;

namespace {

// Makes tile `i` under `shelf`: a copy of the template named "Slot i" whose offer is number i.
void MakeTile(Scene& scene, const Template& t, GameObject& shelf, int i) {
    GameObject* tile = scene.Instantiate(t, &shelf);
    // ShopSlot::ShelfItem uses this number as an index into the product shelf's items, while the
    // name below lets the shelf find the tile again.
    if (auto* offer = tile->GetComponent<ShopSlot>()) offer->slotSayi = i;
    tile->SetName("Slot " + FormatInt(i));
}

// Entry `id` of the catalogue, by kind id, into the same index of `items` with quantity
// `value`; an id the catalogue does not hold changes nothing.
void CopyEntry(const std::vector<Item>& catalogue, std::vector<Item>& items, int id, int value) {
    for (std::size_t k = 0; k < catalogue.size(); ++k) {
        if (catalogue[k].itemId != id) continue;
        const Item& entry = catalogue[k];
        // The position of the match, not its id, picks the target: id 7 at position 5 goes to
        // items[5]. A position past the end of `items` is skipped, since the list is not grown
        // here.
        if (k < items.size())
            items[k] = Item(entry.itemName.value_or(""), entry.itemId, value, entry.itemMaxStack,
                            entry.itemExp, entry.itemEarning, entry.itemLevel);
        return;
    }
}

// Puts the item into the first empty entry. When no entry is empty the item is dropped and the
// list keeps its size.
void FillFirstEmpty(std::vector<Item>& items, Item item) {
    for (Item& entry : items) {
        if (!entry.empty()) continue;
        entry = std::move(item);
        return;
    }
}

}  // namespace

const Template* ShopInv::ChooseTemplate(int width, int limit720p, int limit1080p,
                                        const Template* small, const Template* medium,
                                        const Template* large) {
    // With limits 1000 and 1400, a width of 720 gets `small`, 1080 gets `medium` and 1440 gets
    // `large`.
    if (width < limit720p) return small;
    if (width > limit720p && width < limit1080p) return medium;
    return large;  // exactly 1000, or 1400 and above
}

void ShopInv::HandOver(PrefStore& prefs, Inventory& board) {
    const int id = prefs.GetInt("Buy");
    // 0 means that nothing waits, so kind 0 can never be handed over this way.
    if (id == 0) return;
    AddBoardCount(prefs, id, 1);
    board.AddItem(id, 1);
    // Update calls this again and again; clearing the key keeps the next call from adding the same
    // item twice.
    prefs.SetInt("Buy", 0);
    board.slotFull = SaturatingAdd(board.slotFull, 1);
}

void ShopInv::OnStart() {
    Scene& sc = scene();
    GameObject* dbObject = sc.FindWithTag(s ? s->ItemDataBase : "ItemDataBase");
    database = dbObject ? dbObject->GetComponent<ItemDataBase>() : nullptr;
    if (!database) return Log("ShopInv: no item catalogue");
    selectSlot =
        ChooseTemplate(engine().device().screenWidth, Limit720p, Limit1080p, slot720, slot, slot2K);
    if (!selectSlot) return Log("ShopInv: no tile template");

    // Tiles and items run from 0 to n inclusive, so 10 names give 11 of each. The items must be
    // there before AddItem runs, because CopyEntry writes only inside the list.
    const int n = static_cast<int>(database->productsNames.size());
    for (int i = 0; i <= n; ++i) {
        MakeTile(sc, *selectSlot, gameObject(), i);
        items.emplace_back();
    }
    for (int id = 0; id <= n; ++id) AddItem(id, 1);
    // Only tiles go; their items stay, because upgrade tiles read this same list by number. With
    // `products` at 40, tiles 40 to 57 are removed, and numbers without a tile are passed over.
    for (int i = std::max(database->products, 0); i <= kLastRemovedTile; ++i)
        if (GameObject* tile = gameObject().FindChild("Slot " + FormatInt(i))) tile->Destroy();

    // A purchase paid for in a game that closed before its item reached the board.
    if (env) HandOver(prefs(), *env);
}

void ShopInv::AddItem(int id, int value) {
    if (database) CopyEntry(database->items, items, id, value);
}

void ShopInv::AddItemEmptySlot(Item item) {
    FillFirstEmpty(items, std::move(item));
}

void ShopInv::Update(float /*dt*/) {
    if (env) HandOver(prefs(), *env);
    GameObject& shelf = gameObject();
    // Tile 0 goes only once tile 1 exists, and stays while senkControl is 2. After the removal
    // "Slot 0" is no longer found, so the block has nothing more to do.
    if (shelf.FindChild("Slot 1") && senkControl != 2) {
        if (GameObject* first = shelf.FindChild("Slot 0")) {
            first->Destroy();
            senkControl = 1;
        }
    }
}

void ShopInv::Skills(const std::string& skill) {
    PrefStore& p = prefs();
    if (skill == "Backgrounds") {
        // Set to 2 whatever it held before, unlike the counters below, which go up by one per
        // call. Any other name changes nothing.
        p.SetInt("Backgrounds", 2);
    } else if (skill == "Line" || skill == "Slot" || skill == "RunItemLimit") {
        p.SetInt(skill, SaturatingAdd(p.GetInt(skill), 1));
    }
}

void ShopUpgInv::OnCreate() {
    TableReader config(*this, "textFiles/config", textArray);
    // An unreadable config leaves both ids as they were. Reading at creation has the ids ready for
    // OnStart, which makes the tiles from them.
    if (!config.ok()) return;
    configAsset = config.text();
    // A line that is not a number leaves its id at 0.
    std::int32_t v = 0;
    if (config.Int32(13, v)) upgradeItemStartID = v;
    if (config.Int32(15, v)) upgradeItemFinishID = v;
}

void ShopUpgInv::OnStart() {
    Scene& sc = scene();
    GameObject* dbObject = sc.FindWithTag(s ? s->ItemDataBase : "ItemDataBase");
    database = dbObject ? dbObject->GetComponent<ItemUpgDataBase>() : nullptr;
    selectSlot = ShopInv::ChooseTemplate(engine().device().screenWidth, Limit720p, Limit1080p,
                                         slot720, slot, slot2K);
    if (!selectSlot) return Log("ShopUpgInv: no tile template");
    // Taken in 64 bits because two ids far apart would overflow an int. Ids 10 to 73 differ by 63
    // and give 64 tiles; 10 to 74 are refused. A finish below the start passes this test and makes
    // no tiles.
    if (std::int64_t{upgradeItemFinishID} - upgradeItemStartID >= kMaxTiles) {
        Log("ShopUpgInv: upgrade ids " + FormatInt(upgradeItemStartID) + " to " +
            FormatInt(upgradeItemFinishID) + " are too many tiles; none made");
        return;
    }
    for (int i = upgradeItemStartID; i <= upgradeItemFinishID; ++i) {
        MakeTile(sc, *selectSlot, gameObject(), i);
        // One empty entry per tile, counted from index 0 and not from the start id.
        items.emplace_back();
    }
}

void ShopUpgInv::AddItem(int id, int value) {
    if (database) CopyEntry(database->items, items, id, value);
}

void ShopUpgInv::AddItemEmptySlot(Item item) {
    FillFirstEmpty(items, std::move(item));
}

void ShopInv::Register(ComponentRegistry& r) {
    r.AddField("s", &ShopInv::s);
    r.AddField("items", &ShopInv::items);
    r.AddField("env", &ShopInv::env);
    r.AddField("selectSlot", &ShopInv::selectSlot);
    r.AddField("slot", &ShopInv::slot);
    r.AddField("slot720", &ShopInv::slot720);
    r.AddField("slot2K", &ShopInv::slot2K);
    r.AddField("database", &ShopInv::database);
    r.AddField("newItemSlotNumber", &ShopInv::newItemSlotNumber);
    r.AddField("senkControl", &ShopInv::senkControl);
    r.AddField("Limit720p", &ShopInv::Limit720p);
    r.AddField("Limit1080p", &ShopInv::Limit1080p);
    // Anything but an integer that fits an int is ignored, as cutting a larger number down would
    // name a different id. The quantity is fixed at 1.
    r.AddMethod<ShopInv>("AddItem", [](ShopInv& p, const Arg& arg) {
        if (const auto* id = std::get_if<std::int64_t>(&arg);
            id && *id >= INT32_MIN && *id <= INT32_MAX)
            p.AddItem(static_cast<int>(*id), 1);
    });
    r.AddMethod<ShopInv>("Skills", [](ShopInv& p, const Arg& arg) {
        if (const auto* skill = std::get_if<std::string>(&arg)) p.Skills(*skill);
    });
}

void ShopUpgInv::Register(ComponentRegistry& r) {
    r.AddField("s", &ShopUpgInv::s);
    r.AddField("items", &ShopUpgInv::items);
    r.AddField("env", &ShopUpgInv::env);
    r.AddField("selectSlot", &ShopUpgInv::selectSlot);
    r.AddField("slot", &ShopUpgInv::slot);
    r.AddField("slot720", &ShopUpgInv::slot720);
    r.AddField("slot2K", &ShopUpgInv::slot2K);
    r.AddField("database", &ShopUpgInv::database);
    r.AddField("newItemSlotNumber", &ShopUpgInv::newItemSlotNumber);
    r.AddField("senkControl", &ShopUpgInv::senkControl);
    r.AddField("upgradePanel", &ShopUpgInv::upgradePanel);
    r.AddField("upgradeItemStartID", &ShopUpgInv::upgradeItemStartID);
    r.AddField("upgradeItemFinishID", &ShopUpgInv::upgradeItemFinishID);
    // The component type is spelled out because a pointer to a static member does not carry its
    // class.
    r.AddField<ShopUpgInv>("textArray", &ShopUpgInv::textArray);
    r.AddField("configAsset", &ShopUpgInv::configAsset);
    r.AddField("Limit720p", &ShopUpgInv::Limit720p);
    r.AddField("Limit1080p", &ShopUpgInv::Limit1080p);
}

}  // namespace qv
