/*
 * Builds the item catalogue from three text tables and shows a timed warning object. OnCreate
 * reads names, prices and speeds in turn, each through its own TableReader, and joins names and
 * prices into item records only once all three tables are read. The readers share the static
 * textArray, so one table must be finished before the next is opened. Index k means kind k
 * throughout, with element 0 taken up by the count line.
 */
#include "state/ItemDataBase.h"

#include <algorithm>

#include "platform/ComponentRegistry.h"
#include "platform/FieldValues.h"
#include "platform/GameObject.h"
#include "platform/PrefStore.h"
#include "state/Constants.h"
#include "state/ItemFieldValue.h"
#include "state/TableReader.h"

namespace qv {

// Each reader that finds its table replaces these lines, so after a full build they are those of
// the speed table.
std::vector<std::string> ItemDataBase::textArray;

namespace {
// Tables are small; a damaged count line must not reserve gigabytes.
std::size_t ReserveFor(std::int32_t count, std::size_t lines) {
    // The cast needs a count of zero or more, which TableReader::Count ensures. A count of
    // 2000000000 over 57 lines reserves room for 57.
    return std::min(static_cast<std::size_t>(count), lines);
}
}  // namespace

// A failing line stops the build there: the arrays keep the lines read before it and no
// padding, so nobody mistakes a missing price or speed for zero.
void ItemDataBase::OnCreate() {
    // Declared outside the block because the catalogue loop below still needs the name count.
    std::int32_t n = 0;
    {
        TableReader names(*this, "textFiles/itemName", textArray);
        if (!names.Count(n)) return;
        itemNameAsset = names.text();
        productsNames.clear();
        productsNames.reserve(ReserveFor(n, names.size()));
        for (std::int32_t i = 0; i < n; ++i) {
            std::string line;
            if (!names.Text(static_cast<std::size_t>(i), line)) return;
            productsNames.push_back(std::move(line));
        }
    }
    {
        TableReader prices(*this, "textFiles/itemPrice", textArray);
        std::int32_t p = 0;
        if (!prices.Count(p)) return;
        itemPriceAsset = prices.text();
        price.clear();
        price.reserve(ReserveFor(p, prices.size()));
        for (std::int32_t i = 0; i < p; ++i) {
            std::int64_t v = 0;
            if (!prices.Int64(static_cast<std::size_t>(i), v)) return;
            price.push_back(v);
        }
    }
    {
        TableReader speeds(*this, "textFiles/itemSpeed", textArray);
        std::int32_t count = 0;
        if (!speeds.Count(count)) return;
        itemSpeedAsset = speeds.text();
        speed.clear();
        speed.reserve(ReserveFor(count, speeds.size()));
        for (std::int32_t i = 0; i < count; ++i) {
            float v = 0.0f;
            if (!speeds.Float(static_cast<std::size_t>(i), v)) return;
            speed.push_back(v);
        }
    }

    // This placeholder keeps the vector index equal to the kind id. Its name is present, so
    // empty() is false for it.
    items.emplace_back("", 0, 0, 0, 0, 0, 0);
    for (std::int32_t k = 1; k < n; ++k) {
        const auto i = static_cast<std::size_t>(k);
        // The two tables carry separate counts. With 4 names and 3 prices, counting element 0,
        // kinds 1 and 2 are added and kind 3 stops the build.
        if (i >= price.size()) {
            Log("ItemDataBase: textFiles/itemPrice has no price for kind " + std::to_string(k));
            return;
        }
        items.emplace_back(productsNames[i], k, 1, 2, price[i], 1, k);
    }
    // Written only after a complete build, since each failure above returns first.
    prefs().SetInt("Products", products);
}

void ItemDataBase::Warning() {
    StartCoroutine(ShowWarning());
}

Task ItemDataBase::ShowWarning() {
    if (warning) warning->SetActive(true);
    // The wait hands control back to the game, so the pointer is tested again afterwards.
    co_await Seconds(2.5f);
    if (warning) warning->SetActive(false);
}

void ItemDataBase::Register(ComponentRegistry& r) {
    r.AddField("items", &ItemDataBase::items);
    r.AddField("s", &ItemDataBase::s);
    r.AddField("productsNames", &ItemDataBase::productsNames);
    r.AddField("price", &ItemDataBase::price);
    r.AddField("speed", &ItemDataBase::speed);
    r.AddField("products", &ItemDataBase::products);
    r.AddField("warningText", &ItemDataBase::warningText);
    r.AddField("warning", &ItemDataBase::warning);
    r.AddField<ItemDataBase>("textArray", &ItemDataBase::textArray);
    r.AddField("itemNameAsset", &ItemDataBase::itemNameAsset);
    r.AddField("itemPriceAsset", &ItemDataBase::itemPriceAsset);
    r.AddField("itemSpeedAsset", &ItemDataBase::itemSpeedAsset);
    r.AddMethod<ItemDataBase>("Warning", &ItemDataBase::Warning);
}

void ItemUpgDataBase::Register(ComponentRegistry& r) {
    r.AddField("items", &ItemUpgDataBase::items);
    r.AddField("itemDataBase", &ItemUpgDataBase::itemDataBase);
}

}  // namespace qv
