/*
 * Lists what a profile component exposes to the registry, as one template instantiated per
 * concrete component type. Profile values are read from P's statics, while screen references,
 * counters, clocks and the last record read come from the instance. Apart from the plain numbers,
 * each field goes through a small function that builds a Value at the moment of reading.
 */
#pragma once

#include <cstdint>

#include "online/OnlineFields.h"
#include "online/ProfileSync.h"
#include "platform/ComponentRegistry.h"
#include "platform/FieldValues.h"
#include "state/Constants.h"

namespace qv {

// The fields and the operation every profile component has, registered under P's own name:
// the registry knows concrete types only. P's class-wide profile values are its own.
template <class P>
void AddProfileFields(ComponentRegistry& r) {
    // Class-wide profile values.
    r.AddField<P>("playerScore", [](const P&) { return Value(P::playerScore); });
    // The instance is ignored because the value is a static of P: two instances of the same
    // component report the same text.
    r.AddField<P>("playerName", [](const P&) { return Value(P::playerName); });
    r.AddField<P>("firstDate", [](const P&) { return Value(P::firstDate); });
    r.AddField<P>("lastDate", [](const P&) { return Value(P::lastDate); });
    r.AddField<P>("playerLevel", [](const P&) { return Value(P::playerLevel); });
    r.AddField<P>("playerMergeLevel", [](const P&) { return Value(P::playerMergeLevel); });
    r.AddField<P>("timerSave", [](const P&) { return Value(P::timerSave); });
    r.AddField<P>("todayTimerSave", [](const P&) { return Value(P::todayTimerSave); });
    r.AddField<P>("countryRegion", [](const P&) { return Value(P::countryRegion); });
    r.AddField<P>("hour", [](const P&) { return Value(P::hour); });
    r.AddField<P>("minutes", [](const P&) { return Value(P::minutes); });
    r.AddField<P>("seconds", [](const P&) { return Value(P::seconds); });
    // Per instance.
    r.AddField<P>("s", [](const P& p) { return ComponentValue(p.s); });
    // The pointer is passed on unchecked and is null until something sets it, so the helper
    // receives that null.
    r.AddField<P>("statusText", [](const P& p) { return TextValue(p.statusText); });
    r.AddField<P>("nameText", [](const P& p) { return TextValue(p.nameText); });
    r.AddField<P>("NicknameField", [](const P& p) { return ObjectValue(p.NicknameField); });
    r.AddField<P>("SendField", [](const P& p) { return ObjectValue(p.SendField); });
    r.AddField<P>("StatusField", [](const P& p) { return ObjectValue(p.StatusField); });
    r.AddField<P>("LogoField", [](const P& p) { return ObjectValue(p.LogoField); });
    r.AddField<P>("loadingbar", [](const P& p) { return ObjectValue(p.loadingbar); });
    // The type is spelled out along with P because the member belongs to ProfileSync: the pointer
    // alone would name the base class, not the component.
    r.AddField<P, std::int32_t>("loginNumber", &P::loginNumber);
    r.AddField<P, std::int32_t>("firstOnSubmit", &P::firstOnSubmit);
    r.AddField<P, float>("timer", &P::timer);
    r.AddField<P, float>("timerToday", &P::timerToday);
    // Holds a default record until a nickname check has read an answer.
    r.AddField<P>("user", [](const P& p) { return UserValue(p.user); });

    r.AddMethod<P>("OnSubmit", &P::OnSubmit);
}

}  // namespace qv
