/*
 * Makes the play clocks readable by name. The two totals are read from the clock asked, while the
 * five texts are static, so their readers ignore the object and give the same answer for any
 * clock.
 */
#include "income/DataInGame.h"
#include "income/IncomeFields.h"
#include "platform/ComponentRegistry.h"
#include "platform/FieldValues.h"
#include "state/Constants.h"

namespace qv {

void RegisterDataInGame(ComponentRegistry& r) {
    using D = DataInGame;
    r.AddField<D>("s", [](const D& d) { return ComponentValue(d.s); });
    r.AddField("timer", &D::timer);
    r.AddField("timerToday", &D::timerToday);
    // Class-wide texts, shared by every clock.
    r.AddField<D>("timerSave", [](const D&) { return Value(D::timerSave); });
    r.AddField<D>("todayTimerSave", [](const D&) { return Value(D::todayTimerSave); });
    r.AddField<D>("hour", [](const D&) { return Value(D::hour); });
    r.AddField<D>("minutes", [](const D&) { return Value(D::minutes); });
    r.AddField<D>("seconds", [](const D&) { return Value(D::seconds); });
}

}  // namespace qv
