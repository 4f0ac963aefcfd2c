#include "online/Leaderboard.h"
#include "online/OnlineFields.h"
#include "platform/ComponentRegistry.h"
#include "platform/FieldValues.h"
#include "state/Constants.h"

namespace qv {

void RegisterLeaderboard(ComponentRegistry& r) {
    using L = Leaderboard;
    r.AddField<L>("playerScore", [](const L&) { return Value(L::playerScore); });
    r.AddField<L>("playerName", [](const L&) { return Value(L::playerName); });
    r.AddField<L>("firstDate", [](const L&) { return Value(L::firstDate); });
    r.AddField<L>("lastDate", [](const L&) { return Value(L::lastDate); });
    r.AddField<L>("playerLevel", [](const L&) { return Value(L::playerLevel); });
    r.AddField<L>("playerMergeLevel", [](const L&) { return Value(L::playerMergeLevel); });
    r.AddField<L>("timerSave", [](const L&) { return Value(L::timerSave); });
    r.AddField<L>("todayTimerSave", [](const L&) { return Value(L::todayTimerSave); });
    r.AddField<L>("countryRegion", [](const L&) { return Value(L::countryRegion); });
    r.AddField<L>("hour", [](const L&) { return Value(L::hour); });
    r.AddField<L>("minutes", [](const L&) { return Value(L::minutes); });
    r.AddField<L>("seconds", [](const L&) { return Value(L::seconds); });
    r.AddField<L>("s", [](const L& l) { return ComponentValue(l.s); });
    r.AddField<L>("statusText", [](const L& l) { return TextValue(l.statusText); });
    r.AddField<L>("nameText", [](const L& l) { return TextValue(l.nameText); });
    r.AddField<L>("NicknameField", [](const L& l) { return ObjectValue(l.NicknameField); });
    r.AddField<L>("SendField", [](const L& l) { return ObjectValue(l.SendField); });
    r.AddField<L>("StatusField", [](const L& l) { return ObjectValue(l.StatusField); });
    r.AddField<L>("LogoField", [](const L& l) { return ObjectValue(l.LogoField); });
    r.AddField("loginNumber", &L::loginNumber);
    r.AddField("firstOnSubmit", &L::firstOnSubmit);
    r.AddField("timer", &L::timer);
    r.AddField("timerToday", &L::timerToday);
    r.AddField<L>("loadingbar", [](const L& l) { return ObjectValue(l.loadingbar); });
    r.AddField<L>("user", [](const L& l) { return UserValue(l.user); });

    r.AddMethod("OnSubmit", &L::OnSubmit);
}

}  // namespace qv
