/*
 * Runs one shop tile: it shows an item's picture, name, price and earnings, and sells it. On each
 * fixed step StoreUpdate takes the item numbered slotSayi from the product shelf and writes its
 * price in full into itemExp. FixedUpdate and Buy parse that label back, so it must stay a plain
 * number; Digits puts the short form into itemExp2 instead. Buy takes the money, saves the next
 * price under the item's name, and leaves the kind under "Buy" or the name under
 * "UpgradeCompleted" for other components to act on.
 */
#include "shop/ShopSlot.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <variant>

#include "income/ItemValue.h"
#include "income/MoneySystem.h"
#include "income/Run.h"
#include "platform/ComponentRegistry.h"
#include "platform/FieldValues.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/NumberText.h"
#include "platform/PrefStore.h"
#include "platform/Scene.h"
#include "platform/Text.h"
#include "shop/ShopController.h"
#include "shop/ShopInv.h"
#include "state/BoardCount.h"
#include "state/Constants.h"
#include "state/ItemDataBase.h"
#include "state/ItemFieldValue.h"

namespace qv {

namespace {

constexpr std::int64_t kMax64 = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin64 = std::numeric_limits<std::int64_t>::min();
constexpr std::int32_t kMax32 = std::numeric_limits<std::int32_t>::max();

// Prices stop at the 64-bit limits: a wrapped price would turn negative and pay the player.
std::int64_t Add(std::int64_t a, std::int64_t b) {
    std::int64_t r = 0;
    // A sum overflows only when both numbers have the same sign, so the sign of b alone tells
    // which limit was passed.
    if (__builtin_add_overflow(a, b, &r)) return b < 0 ? kMin64 : kMax64;
    return r;
}
std::int64_t Mul(std::int64_t a, std::int64_t b) {
    std::int64_t r = 0;
    // Different signs mean the true product lies below the range, equal signs above it.
    if (__builtin_mul_overflow(a, b, &r)) return (a < 0) != (b < 0) ? kMin64 : kMax64;
    return r;
}
// Saved prices and counts are 32-bit. 3,000,000,000 becomes 2,147,483,647 here, where a plain cast
// would make it negative.
std::int32_t To32(std::int64_t v) {
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(), kMax32));
}

// C + (C div 100) * (20 n - 20): the large-price charge of the n-th purchase and on.
std::int64_t LargePrice(std::int64_t c, std::int64_t n) {
    // For c = 200,000,000, n = 1 gives c itself, n = 2 adds 2,000,000 * 20 for 240,000,000, and n
    // = 3 gives 280,000,000. Dividing first drops the remainder below 100.
    return Add(c, Mul(c / 100, Add(Mul(20, n), -20)));
}

// Finds a component on a child, or on a child of that child when `grandchild` is not negative. A
// missing object on the way gives null.
template <class T>
T* Child(GameObject& tile, int index, int grandchild = -1) {
    GameObject* o = tile.GetChild(index);
    if (o && grandchild >= 0) o = o->GetChild(grandchild);
    return o ? o->GetComponent<T>() : nullptr;
}

template <class T>
T* OnTagged(Scene& scene, std::string_view tag) {
    GameObject* o = scene.FindWithTag(tag);
    return o ? o->GetComponent<T>() : nullptr;
}

void SetText(Text* label, std::string text) {
    if (label && label->text != text) label->text = std::move(text);
}

// Switches just the component, leaving its object active; ShowObject below switches the whole
// object with everything under it.
void Enable(Component* c, bool on) {
    if (c) c->SetEnabled(on);
}

void ShowObject(Image* image, bool show) {
    if (image) image->gameObject().SetActive(show);
}

}  // namespace

void ShopSlot::OnStart() {
    Scene& sc = scene();
    // The scene may wire the product shelf: tag look-ups see shown objects only, and the
    // upgrade shelf's tiles start while the product shelf is hidden.
    if (!env) env = OnTagged<ShopInv>(sc, "ShopInv");
    shopController = OnTagged<ShopController>(sc, "ShopController");
    itemDB = OnTagged<ItemDataBase>(sc, "ItemDataBase");
    itemV = OnTagged<ItemValue>(sc, "Finish");
    ms = OnTagged<MoneySystem>(sc, "MainCamera");
    s = OnTagged<Constants>(sc, "MainCamera");

    GameObject& tile = gameObject();
    // These positions are the layout of the tile template: reordering its children would send text
    // to the wrong label or leave a pointer null.
    itemImage = Child<Image>(tile, 0, 0);
    itemValue = Child<Text>(tile, 1);
    itemExp = Child<Text>(tile, 2, 0);
    itemExp2 = Child<Text>(tile, 2, 1);
    itemSpeed = Child<Text>(tile, 3, 0);
    itemEarning = Child<Text>(tile, 4, 0);
    itemName = Child<Text>(tile, 5);
    buttonLock = Child<Image>(tile, 6);
    buttonAds = Child<Image>(tile, 7);
    Lock = Child<Image>(tile, 8);

    // A "Buy" left pending by a closed game is handed to the board by the shelf at start; it
    // is not cleared here, or an item already paid for would be lost.
    ShowObject(Lock, false);
    ShowObject(buttonAds, false);
    // Must come last, as it fills the labels found above and needs the shelf and the databases.
    StoreUpdate();
}

// The pointer leads into the shelf's vector and dies if that vector reallocates, so StoreUpdate,
// Buy and ButtonAds each fetch it anew. A missing shelf or a number outside the list gives null.
const Item* ShopSlot::ShelfItem() const {
    if (!env || slotSayi < 0 || slotSayi >= static_cast<int>(env->items.size())) return nullptr;
    return &env->items[static_cast<std::size_t>(slotSayi)];
}

// Reads a saved price or count. A missing key or a value of another type gives 0; a negative
// number is logged but still returned, so callers test for 1 or more.
std::int32_t ShopSlot::SavedInt(const std::string& key) {
    const std::optional<PrefStore::Value> v = prefs().Get(key);
    if (!v) return 0;
    const auto* i = std::get_if<std::int32_t>(&*v);
    if (i && *i >= 0) return *i;
    // Remembers the last key reported, so a bad value read on each fixed step does not fill the
    // log.
    if (reported_ != key) {
        reported_ = key;
        Log("ShopSlot: saved \"" + key + "\" is not a price or count; read as " +
            (i ? FormatInt(*i) : std::string("0")));
    }
    return i ? *i : 0;
}

bool ShopSlot::StoreUpdate() {
    Scene& sc = scene();
    // Looked up on each call, because a tag search misses a hidden object that may be shown later.
    itemV = OnTagged<ItemValue>(sc, "Finish");
    item = ShelfItem();
    const bool shown = item && !item->empty();
    Enable(itemImage, shown);
    Enable(itemValue, shown);
    Enable(itemExp, shown);
    Enable(itemSpeed, shown);
    Enable(itemEarning, shown);
    Enable(itemName, shown);
    if (!shown) return false;

    const std::string& name = *item->itemName;
    // The joined key is rebuilt only when the tile's item changes, which saves a string allocation
    // per fixed step.
    if (keysFor_ != name) {
        keysFor_ = name;
        countKey_ = name + "BuyNumber";
    }
    if (itemImage) itemImage->picture = item->itemImage;
    SetText(itemValue, FormatInt(item->itemValue));
    SetText(itemName, name);

    // A negative id is raised to 0 first, since converting it to an unsigned index would give a
    // huge number.
    const auto kind = static_cast<std::size_t>(std::max(item->itemId, 0));
    if (itemV && itemDB && kind < itemV->values.size() && kind < itemDB->speed.size()) {
        const float v = static_cast<float>(itemV->values[kind]);
        const float sp = itemDB->speed[kind];
        // Equals v * sp / 20: a value of 100 at speed 2 gives 100 / 5 * 0.5, shown as 10 per
        // second.
        const float e = v / (10.0f / sp) * 0.5f;
        // Labels change only when their text does: an idle shop makes no new text textures.
        SetText(itemEarning, FormatGeneral(e) + "/sec");
        SetText(itemSpeed, FormatGeneral(sp));
    }

    const std::int64_t c = item->itemExp;
    const std::int32_t stored = SavedInt(name);
    std::int64_t shownPrice = c;
    // Below the threshold the saved number is the next price itself. From the threshold up Buy
    // saves just 1 as a mark of an earlier purchase, and the price comes from the purchase count
    // instead. With nothing saved the catalogue price stands.
    if (stored >= 1 && c < hundredMillionExp) {
        shownPrice = stored;
    } else if (stored >= 1) {
        const std::int32_t n = SavedInt(countKey_);
        shownPrice =
            n < 1 && itemDB && kind < itemDB->price.size() ? itemDB->price[kind] : LargePrice(c, n);
    }
    SetText(itemExp, FormatInt(shownPrice));
    return true;
}

void ShopSlot::FixedUpdate(float /*dt*/) {
    StoreUpdate();
    std::int64_t shownPrice = 0;
    const bool priced = itemExp && ParseInt64(itemExp->text, shownPrice);
    const std::int64_t m = ms ? ms->ReadMoney() : 0;
    // Covers the buy button when the price cannot be read or exceeds the money. Without a money
    // system the money counts as 0, which locks each price above 0.
    Enable(buttonLock, !priced || m < shownPrice);
    Digits();
    // Cleared after use, so `digits` keeps a value only after a direct call to Digits.
    digits = 0;
}

// Writes the short price beside the full one. If the label holds no number or no short form can be
// made, the earlier text and fields stay.
void ShopSlot::Digits() {
    std::int64_t shownPrice = 0;
    if (!itemExp || !ParseInt64(itemExp->text, shownPrice)) return;
    MoneySystem::ShortForm form;
    if (!ms || !MoneySystem::FormatShort(shownPrice, itemExp->text, ms->currencyCharacter, form))
        return;
    digits = form.digits;
    digitsControl = form.digitsControl;
    currency = form.currency;
    // Set here and not reset when a later price is shorter.
    if (form.digits >= 9) parse64 = 1;
    SetText(itemExp2, std::move(form.text));
}

bool ShopSlot::Upgradable(const std::string& name) {
    PrefStore& p = prefs();
    // Once every look is shown a purchase would take the money and change nothing.
    if (name == "Backgrounds")
        return shopController &&
               p.GetInt("Background") < static_cast<int>(shopController->Background.size()) &&
               std::any_of(shopController->Background.begin(), shopController->Background.end(),
                           [](const GameObject* look) { return look && !look->activeSelf(); });
    // With LineLength at 5, Finish may be 0 to 3 and 4 is refused. The 64-bit subtraction cannot
    // overflow even for the smallest int.
    if (name == "Line")
        return std::int64_t{p.GetInt("Finish")} < std::int64_t{p.GetInt("LineLength")} - 1;
    if (name == "Slot") return p.GetInt("activeSlot") < 14;
    if (name == "RunItemLimit") return p.GetInt("SlotNumber") <= 14;
    // An unknown name is refused, so Buy takes no money for an upgrade that has no limit listed
    // here.
    return false;
}

void ShopSlot::Buy() {
    PrefStore& p = prefs();
    item = ShelfItem();
    if (!item || item->empty() || !ms) return;
    const std::string name = *item->itemName;
    const std::string countKey = name + "BuyNumber";

    // 1: what the purchase is based on.
    const std::int64_t m = ms->ReadMoney();
    const std::int32_t stored = SavedInt(name);
    const std::int32_t n = SavedInt(countKey);
    std::int64_t shownPrice = 0;
    if (!itemExp || !ParseInt64(itemExp->text, shownPrice)) {
        Log("ShopSlot: the price of \"" + name + "\" shows no number; nothing bought");
        return;
    }
    const std::int64_t c = item->itemExp;
    // Between the two thresholds the saved number is only the purchase mark, so it is replaced by
    // 0 and does not count as a price.
    const std::int64_t price =
        shownPrice > hundredMillionExp && shownPrice < maxExp ? 0 : std::int64_t{stored};
    Log("itemname " + FormatInt(stored));

    // Kinds below "Products" go to the board and need SlotFull to be 0; the others are upgrades,
    // for which SlotFull is not tested.
    const bool product = item->itemId < p.GetInt("Products");
    const bool sells = p.GetInt("SlotFull") == 0 && product;
    const bool small = shownPrice < 100'000'000;
    const bool large = shownPrice > minExp;
    // `newprice` lives in memory only, so a tile that has sold nothing yet works the charge out
    // from the saved count.
    const std::int64_t repeatCharge = newprice != 0 ? newprice : LargePrice(c, n);

    // 2: the first case whose conditions all hold.
    if (sells && small && price >= 1 && m >= price) {
        ms->WriteMoney(m - price);
        // Repeat purchase at a small price. From 10 up the price rises by 1, so 250 becomes 251.
        // Below 10 it is rebuilt from the number under the kind's key, c and 6: with 3 and 5 that
        // is 14.
        const std::int64_t next =
            price < 10 ? Add(Add(p.GetInt(KindKey(item->itemId)), c), 6) : Add(price, 1);
        p.SetInt(name, To32(next));
        p.SetInt("Buy", item->itemId);
        p.SetString("buyFastItemMoney", FormatInt(To32(next)));
    } else if (sells && large && n >= 1 && m >= repeatCharge && repeatCharge >= 0) {
        // Repeat purchase at a large price. With c = 200,000,000 and one earlier purchase, this
        // charges 200,000,000 and sets the next price to 240,000,000. The condition's test for a
        // negative charge matters because subtracting one would add money.
        newprice = repeatCharge;
        ms->WriteMoney(m - newprice);
        newprice = LargePrice(c, std::int64_t{n} + 1);
        p.SetString(name + "NewPrice", FormatInt(newprice));
        p.SetInt(countKey, To32(std::int64_t{n} + 1));
        p.SetInt("Buy", item->itemId);
        p.SetInt(name, 1);
        p.SetString("buyFastItemMoney", FormatInt(newprice));
    } else if (sells && small && price == 0 && m >= shownPrice && m >= c && c >= 0) {
        ms->WriteMoney(m - c);
        // First purchase at a small price: c is charged and the next price is about a fifth
        // higher. 1,250 gives 1,250 + 2 * 125 = 1,500; kind 1 adds just 2.
        const std::int64_t next = item->itemId == 1 ? Add(c, 2) : Add(c, Mul(2, c / 10));
        p.SetInt(name, To32(next));
        p.SetInt("Buy", item->itemId);
        p.SetString("buyFastItemMoney", FormatInt(To32(next)));
    } else if (sells && large && price == 0 && n < 1 && m >= c && c >= 0) {
        ms->WriteMoney(m - c);
        // First purchase at a large price. The second one costs c again, which agrees with
        // LargePrice for a count of 1; the rise starts with the third.
        newprice = c;
        p.SetInt("Buy", item->itemId);
        p.SetInt(name, 1);
        p.SetInt(countKey, 1);
        p.SetString("buyFastItemMoney", FormatInt(c));
    } else if (m < price) {
        // Not enough money for a repeat purchase: nothing happens.
    } else if (product) {
        // Reached by a product that no case above sold, for instance while SlotFull is not 0.
        if (itemDB) itemDB->Warning();
    } else if (Upgradable(name) && m >= stored && m >= c && c >= 0) {
        ms->WriteMoney(m - c);
        // Nothing is upgraded here: ShopController acts on the name left under this key.
        p.SetString("UpgradeCompleted", name);
        p.SetInt(name, To32(Mul(7, price)));
    }
}

void ShopSlot::ButtonAds() {
    PrefStore& p = prefs();
    // Tested before anything is saved, so a full board starts no request.
    if (p.GetInt("SlotFull") != 0) {
        if (itemDB) itemDB->Warning();
        return;
    }
    item = ShelfItem();
    p.SetInt("AdsLoading", 1);
    // Records which kind was asked for, or 0 when the tile has no item. The request travels
    // through these saved keys alone; no money is touched.
    p.SetInt("CacheItemID", item ? item->itemId : 0);
    p.SetInt("GelenReklamIstegi", 2);
    p.SetInt("OdulVer", 1);
}

void ShopSlot::Register(ComponentRegistry& r) {
    // The advert manager is not wired to tiles: no purchase uses it.
    r.AddField<ShopSlot>("ads", [](const ShopSlot&) { return Value(nullptr); });
    // Gives a record built from the shelf's current entry, or null while the tile has none.
    r.AddField<ShopSlot>("item", [](const ShopSlot& s) {
        return s.item ? ItemRecordValue(*s.item) : Value(nullptr);
    });
    r.AddField("slotSayi", &ShopSlot::slotSayi);
    r.AddField("calisiyor", &ShopSlot::calisiyor);
    r.AddField("shopController", &ShopSlot::shopController);
    r.AddField("itemDB", &ShopSlot::itemDB);
    r.AddField("itemV", &ShopSlot::itemV);
    r.AddField("s", &ShopSlot::s);
    r.AddField("env", &ShopSlot::env);
    r.AddField("run", &ShopSlot::run);
    r.AddField("ms", &ShopSlot::ms);
    r.AddField("Lock", &ShopSlot::Lock);
    r.AddField("buttonLock", &ShopSlot::buttonLock);
    r.AddField("buttonAds", &ShopSlot::buttonAds);
    r.AddField("itemImage", &ShopSlot::itemImage);
    r.AddField("itemValue", &ShopSlot::itemValue);
    r.AddField("itemExp", &ShopSlot::itemExp);
    r.AddField("itemExp2", &ShopSlot::itemExp2);
    r.AddField("itemSpeed", &ShopSlot::itemSpeed);
    r.AddField("itemEarning", &ShopSlot::itemEarning);
    r.AddField("itemName", &ShopSlot::itemName);
    r.AddField("LockObj", &ShopSlot::LockObj);
    r.AddField("digits", &ShopSlot::digits);
    r.AddField("digitsControl", &ShopSlot::digitsControl);
    r.AddField("parse64", &ShopSlot::parse64);
    r.AddField("currency", &ShopSlot::currency);
    r.AddField("newprice", &ShopSlot::newprice);
    r.AddField("minExp", &ShopSlot::minExp);
    r.AddField("hundredMillionExp", &ShopSlot::hundredMillionExp);
    r.AddField("maxExp", &ShopSlot::maxExp);

    r.AddMethod<ShopSlot>("Buy", &ShopSlot::Buy);
    r.AddMethod<ShopSlot>("ButtonAds", &ShopSlot::ButtonAds);
    r.AddMethod<ShopSlot>("Digits", &ShopSlot::Digits);
}

}  // namespace qv
