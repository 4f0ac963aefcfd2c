#include "income/ItemValue.h"

#include <algorithm>
#include <limits>

#include "income/MoneySystem.h"
#include "platform/ComponentRegistry.h"
#include "platform/FieldValues.h"
#include "platform/GameObject.h"
#include "platform/NumberText.h"
#include "platform/PrefStore.h"
#include "platform/Scene.h"
#include "state/Constants.h"
#include "state/TableReader.h"

namespace qv {

std::vector<std::string> ItemValue::textArray;

// A failing line stops the table there; the lines before it stay usable.
void ItemValue::OnCreate() {
    TableReader earnings(*this, "textFiles/itemEarning", textArray);
    std::int32_t e = 0;
    if (!earnings.Count(e)) return;
    itemEarningAsset = earnings.text();
    values.clear();
    values.reserve(std::min(static_cast<std::size_t>(e), earnings.size()));
    for (std::int32_t i = 0; i < e; ++i) {
        std::int64_t v = 0;
        if (!earnings.Int64(static_cast<std::size_t>(i), v)) return;
        values.push_back(v);
    }
}

void ItemValue::OnStart() {
    GameObject* camera = scene().FindWithTag("MainCamera");
    ms_ = camera ? camera->GetComponent<MoneySystem>() : nullptr;
}

namespace {
// Money stops at the 64-bit limits instead of wrapping round to the other end.
std::int64_t SaturatingMoney(std::int64_t money, std::int64_t earning, std::int64_t times) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    std::int64_t pay = 0;
    if (__builtin_mul_overflow(earning, times, &pay))
        pay = (earning < 0) != (times < 0) ? kMin : kMax;
    std::int64_t sum = 0;
    if (__builtin_add_overflow(money, pay, &sum)) sum = pay < 0 ? kMin : kMax;
    return sum;
}
}  // namespace

void ItemValue::OnTriggerEnter(GameObject& other) {
    const std::string& tag = other.tag();
    if (tag == " ") return;
    std::int32_t k = 0;
    // Entry 0 is the table's count line, not a kind.
    if (!ParseInt32(tag, k) || k < 1 || static_cast<std::size_t>(k) >= values.size()) return;
    const std::int64_t e = values[static_cast<std::size_t>(k)];

    PrefStore& store = prefs();
    std::int64_t m = 0;
    if (ms_)
        m = ms_->ReadMoney();
    else if (!ParseInt64(store.GetString("Money"), m))
        return;  // with nothing that remembers a good amount, this lap's pay is lost
    const std::int64_t g = store.GetInt("airGift");
    const std::int64_t paid = SaturatingMoney(m, e, g);
    ++lapsPaid;
    if (ms_)
        ms_->WriteMoney(paid);
    else
        store.SetString("Money", FormatInt(paid));
}

void ItemValue::Register(ComponentRegistry& r) {
    r.AddField("s", &ItemValue::s);
    r.AddField("values", &ItemValue::values);
    r.AddField<ItemValue>("textArray", &ItemValue::textArray);
    r.AddField("itemEarningAsset", &ItemValue::itemEarningAsset);
}

}  // namespace qv
