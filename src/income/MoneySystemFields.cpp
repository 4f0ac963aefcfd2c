/*
 * Registers the money display's fields and its Digits method by name; numbers and the suffix go by
 * member pointer, while labels, objects and the suffix table are converted by lambdas.
 */
#include "income/IncomeFields.h"
#include "income/MoneySystem.h"
#include "platform/ComponentRegistry.h"
#include "platform/FieldValues.h"
#include "state/Constants.h"

namespace qv {

void RegisterMoneySystem(ComponentRegistry& r) {
    using M = MoneySystem;
    r.AddField<M>("s", [](const M& m) { return ComponentValue(m.s); });
    r.AddField<M>("Money", [](const M& m) { return TextValue(m.Money); });
    r.AddField("money", &M::money);
    // ShowMoney sets this to 0 after each successful refresh; digitsControl and currency describe
    // the layout shown.
    r.AddField("digits", &M::digits);
    r.AddField("currency", &M::currency);
    r.AddField<M>("currencyCharacter", [](const M& m) { return ListValue(m.currencyCharacter); });
    r.AddField("digitsControl", &M::digitsControl);
    r.AddField("parse64", &M::parse64);
    r.AddField<M>("Store", [](const M& m) { return ObjectValue(m.Store); });
    r.AddField<M>("MoneyStore", [](const M& m) { return TextValue(m.MoneyStore); });

    r.AddMethod<M>("Digits", &M::Digits);
}

}  // namespace qv
