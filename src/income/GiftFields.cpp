/*
 * Lets the gift's state be read and its steps be called by name, under the same names as
 * Gift::Register. Numbers and text are read straight from the members, while pointers are first
 * turned into values by a helper for their kind.
 */
#include "income/Gift.h"
#include "income/IncomeFields.h"
#include "income/ItemValue.h"
#include "income/MoneySystem.h"
#include "platform/ComponentRegistry.h"
#include "platform/FieldValues.h"
#include "state/Constants.h"
#include "state/ItemDataBase.h"

namespace qv {

void RegisterGift(ComponentRegistry& r) {
    using G = Gift;
    r.AddField<G>("itemDB", [](const G& g) { return ComponentValue(g.itemDB); });
    r.AddField<G>("s", [](const G& g) { return ComponentValue(g.s); });
    r.AddField<G>("itemV", [](const G& g) { return ComponentValue(g.itemV); });
    r.AddField("hour", &G::hour);
    r.AddField("minute", &G::minute);
    r.AddField("day", &G::day);
    r.AddField("month", &G::month);
    r.AddField("year", &G::year);
    r.AddField("calc", &G::calc);
    r.AddField<G>("gift", [](const G& g) { return ObjectValue(g.gift); });
    r.AddField<G>("giftMoneyText", [](const G& g) { return TextValue(g.giftMoneyText); });
    r.AddField("giftMoney", &G::giftMoney);
    r.AddField("digits", &G::digits);
    r.AddField("digitsControl", &G::digitsControl);
    r.AddField("parse64", &G::parse64);
    r.AddField("currency", &G::currency);
    r.AddField("money", &G::money);
    r.AddField<G>("ms", [](const G& g) { return ComponentValue(g.ms); });
    r.AddField<G>("awayText", [](const G& g) { return TextValue(g.awayText); });
    r.AddField("minutesAway", &G::minutesAway);

    // A repeated StartDelay measures from the moment the previous call took, not from the last
    // run, and an offer it makes replaces the stored amount.
    r.AddMethod<G>("StartDelay", &G::StartDelay);
    r.AddMethod<G>("GiftComplete", &G::GiftComplete);
    r.AddMethod<G>("Digits", &G::Digits);
}

}  // namespace qv
