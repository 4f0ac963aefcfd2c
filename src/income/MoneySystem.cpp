/*
 * Reads the saved amount each frame, shortens it and writes it into the money label, then copies
 * that text to the shop label while the shop is visible. ReadMoney falls back on the last good
 * amount when the saved text does not parse, and ShowMoney joins reading and formatting.
 */
#include "income/MoneySystem.h"

#include "platform/ComponentRegistry.h"
#include "platform/FieldValues.h"
#include "platform/GameObject.h"
#include "platform/NumberText.h"
#include "platform/PrefStore.h"
#include "platform/Text.h"
#include "state/Constants.h"

namespace qv {
namespace {
constexpr std::string_view kMoneyKey = "Money";
}

void MoneySystem::Update(float /*dt*/) {
    // A true result also guarantees that Money is not null, which the next line relies on.
    if (!ShowMoney()) return;
    if (Store && Store->activeInHierarchy() && MoneyStore) MoneyStore->text = Money->text;
}

void MoneySystem::Digits() {
    ShowMoney();
}

std::int64_t MoneySystem::ReadMoney() {
    prefs().GetStringInto(kMoneyKey, stored_);
    if (std::int64_t v = 0; ParseInt64(stored_, v)) {
        money = v;
        damaged_ = false;
        return money;
    }
    // Logs when damage first appears or the damaged text changes, not on every frame's read.
    if (!damaged_ || stored_ != badMoney_) {
        damaged_ = true;
        badMoney_ = stored_;
        Log("MoneySystem: saved Money \"" + stored_ + "\" is not a number; keeping " +
            FormatInt(money));
    }
    return money;
}

void MoneySystem::WriteMoney(std::int64_t amount) {
    money = amount;
    prefs().SetString(kMoneyKey, FormatInt(amount));
}

bool MoneySystem::ShowMoney() {
    ReadMoney();
    // A damaged amount shows the last good one.
    if (damaged_) stored_ = FormatInt(money);
    ShortForm form;
    if (!FormatShort(money, stored_, currencyCharacter, form) || !Money) return false;
    digitsControl = form.digitsControl;
    currency = form.currency;
    // Set from nine digits upwards; a later, smaller amount does not reset it here.
    if (form.digits >= 9) parse64 = 1;
    Money->text = form.text;
    digits = 0;
    return true;
}

bool MoneySystem::FormatShort(std::int64_t v, std::string_view source,
                              const std::vector<std::string>& suffixes, ShortForm& out) {
    int n = 0;
    if (v >= 1) {
        n = 1;
        // Counts digits by division: 999 goes to 99 and then 9, giving n = 3.
        for (std::int64_t q = v; q >= 10; q /= 10) ++n;
    }

    // From seven digits on, the code cycles through 4, 5 and 6: 7 digits give 4, 9 give 6, and 10
    // give 4 again.
    const int c = n >= 7 ? (n - 7) % 3 + 4 : n;
    std::string suffix;
    if (n >= 7) {
        const auto index = static_cast<std::size_t>(n - 7);
        if (index >= suffixes.size()) return false;
        suffix = suffixes[index];
    }

    std::string text;
    if (c < 4) {
        text = source;
    } else {
        // Keeps the leading group, the comma and the next three digits, cut without rounding.
        text = FormatGrouped(v).substr(0, static_cast<std::size_t>(c) + 1);
        text += suffix;
    }

    out.text = std::move(text);
    out.digits = n;
    out.digitsControl = c;
    out.currency = std::move(suffix);
    return true;
}

std::vector<std::string> MoneySystem::DefaultSuffixes() {
    // The shown number counts thousands for 7 to 9 digits, millions for 10 to 12, and so on:
    // the table is indexed by digit count, so each letter appears three times.
    return {"K", "K", "K", "M", "M", "M", "B", "B", "B", "T", "T", "T", "Q"};
}

void MoneySystem::Register(ComponentRegistry& r) {
    r.AddField("s", &MoneySystem::s);
    r.AddField("Money", &MoneySystem::Money);
    r.AddField("money", &MoneySystem::money);
    r.AddField("digits", &MoneySystem::digits);
    r.AddField("currency", &MoneySystem::currency);
    r.AddField("currencyCharacter", &MoneySystem::currencyCharacter);
    r.AddField("digitsControl", &MoneySystem::digitsControl);
    r.AddField("parse64", &MoneySystem::parse64);
    r.AddField("Store", &MoneySystem::Store);
    r.AddField("MoneyStore", &MoneySystem::MoneyStore);

    r.AddMethod<MoneySystem>("Digits", &MoneySystem::Digits);
}

}  // namespace qv
