#include "online/Data.h"
#include "online/OnlineFields.h"
#include "platform/ComponentRegistry.h"
#include "platform/FieldValues.h"
#include "state/Constants.h"

namespace qv {

void RegisterData(ComponentRegistry& r) {
    using D = Data;
    // Class-wide profile values.
    r.AddField<D>("playerScore", [](const D&) { return Value(D::playerScore); });
    r.AddField<D>("playerName", [](const D&) { return Value(D::playerName); });
    r.AddField<D>("playerCountry", [](const D&) { return Value(D::playerCountry); });
    r.AddField<D>("firstDate", [](const D&) { return Value(D::firstDate); });
    r.AddField<D>("lastDate", [](const D&) { return Value(D::lastDate); });
    r.AddField<D>("playerLevel", [](const D&) { return Value(D::playerLevel); });
    r.AddField<D>("playerMergeLevel", [](const D&) { return Value(D::playerMergeLevel); });
    r.AddField<D>("totalAdsNumber", [](const D&) { return Value(D::totalAdsNumber); });
    r.AddField<D>("timerSave", [](const D&) { return Value(D::timerSave); });
    r.AddField<D>("todayTimerSave", [](const D&) { return Value(D::todayTimerSave); });
    r.AddField<D>("countryRegion", [](const D&) { return Value(D::countryRegion); });
    r.AddField<D>("hour", [](const D&) { return Value(D::hour); });
    r.AddField<D>("minutes", [](const D&) { return Value(D::minutes); });
    r.AddField<D>("seconds", [](const D&) { return Value(D::seconds); });
    // Per instance.
    r.AddField<D>("s", [](const D& d) { return ComponentValue(d.s); });
    r.AddField<D>("statusText", [](const D& d) { return TextValue(d.statusText); });
    r.AddField<D>("country", [](const D& d) { return TextValue(d.country); });
    r.AddField<D>("nameText", [](const D& d) { return TextValue(d.nameText); });
    r.AddField<D>("NicknameField", [](const D& d) { return ObjectValue(d.NicknameField); });
    r.AddField<D>("SendField", [](const D& d) { return ObjectValue(d.SendField); });
    r.AddField<D>("StatusField", [](const D& d) { return ObjectValue(d.StatusField); });
    r.AddField<D>("LogoField", [](const D& d) { return ObjectValue(d.LogoField); });
    r.AddField<D>("loadingbar", [](const D& d) { return ObjectValue(d.loadingbar); });
    r.AddField("loginNumber", &D::loginNumber);
    r.AddField("firstOnSubmit", &D::firstOnSubmit);
    r.AddField("timer", &D::timer);
    r.AddField("timerToday", &D::timerToday);
    r.AddField<D>("user", [](const D& d) { return UserValue(d.user); });
    r.AddField<D>("userScore", [](const D& d) { return UserScoreValue(d.userScore); });
    r.AddField("firebaseLink", &D::firebaseLink);

    r.AddMethod("OnSubmit", &D::OnSubmit);
    r.AddMethod("OnGetScore", &D::OnGetScore);
}

}  // namespace qv
