#include "app/sim/Headroom.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "board/Inventory.h"
#include "income/ItemValue.h"
#include "income/Run.h"
#include "platform/GameHost.h"
#include "platform/NumberText.h"
#include "platform/PrefStore.h"
#include "platform/Scene.h"
#include "state/ItemDataBase.h"

namespace qv {

namespace {

constexpr double kInt64 = 9.223372036854775807e18;
constexpr double kInt32 = 2147483647.0;
constexpr double kLargePrice = 100'000'000.0;
// The lane takes 15 runners at most: the place upgrade sells while it holds 14 or fewer.
constexpr int kMaxLanePlaces = 15;
// A lap of the loop is 20 units; a runner moves at most its speed times the frame time each
// frame and never past a corner, so no frame step makes a lap shorter than 20 / speed.
constexpr double kLapUnits = 20.0;

}  // namespace

Headroom::Bound Headroom::From(GameHost& host, double secondsLeft) {
    Bound b;
    Scene* scene = host.engine().scene();
    const auto* board = scene ? scene->FindComponent<Inventory>() : nullptr;
    const auto* db = scene ? scene->FindComponent<ItemDataBase>() : nullptr;
    if (!board || !board->run || !board->run->itemV || !db) {
        b.problems.push_back("no game scene to read the tables from");
        return b;
    }
    const auto& earning = board->run->itemV->values;
    const auto& speed = db->speed;
    double best = 0.0, lap = 0.0;
    for (std::size_t k = 1; k < earning.size() && k < speed.size(); ++k) {
        const double pay = static_cast<double>(earning[k]) * 2.0;  // double earnings
        lap = std::max(lap, pay);
        best = std::max(best, pay * (2.0 * static_cast<double>(speed[k]) / kLapUnits));
    }
    const int places = std::max(kMaxLanePlaces, host.prefs().GetInt("SlotNumber"));
    b.maxIncome = best * places;

    std::int64_t money = 0;
    ParseInt64(host.prefs().GetString("Money"), money);
    b.money = static_cast<double>(money) + b.maxIncome * secondsLeft;
    if (b.money >= kInt64) b.problems.push_back("money could leave 64 bits");
    if (lap >= kInt64) b.problems.push_back("one lap's pay could leave 64 bits");

    // Every purchase costs at least the catalogue price C, and in the large-price regime the
    // k-th costs C + 20 (k - 2) (C div 100): so the money bounds both the count and the price.
    for (std::size_t k = 1; k < db->items.size(); ++k) {
        const Item& item = db->items[k];
        if (item.empty() || static_cast<int>(k) >= db->products || item.itemExp <= 0) continue;
        const double c = static_cast<double>(item.itemExp);
        const double step = std::floor(c / 100.0);
        double count = b.money / c + 1.0;
        if (c >= kLargePrice && step > 0.0)
            count = std::min(count, 2.0 + std::sqrt(b.money / (10.0 * step)));
        const double price = c + step * (20.0 * count);
        if (price > b.worstPrice) {
            b.worstPrice = price;
            b.worstPriceKind = *item.itemName;
        }
        if (c >= kLargePrice) {
            b.worstCount = std::max(b.worstCount, count);
            if (count >= kInt32)
                b.problems.push_back("the purchase count of " + *item.itemName +
                                     " could leave 32 bits");
        }
        if (price >= kInt64)
            b.problems.push_back("the price of " + *item.itemName + " could leave 64 bits");
    }
    return b;
}

}  // namespace qv
