/*
 * Registers the gift menu's fields and its Exit method by name; the two numbers go by member
 * pointer, the rest through converting lambdas.
 */
#include "ads/RewardedVideoAir.h"
#include "income/IncomeFields.h"
#include "income/MoneyGiftMenu.h"
#include "platform/ComponentRegistry.h"
#include "platform/FieldValues.h"

namespace qv {

void RegisterMoneyGiftMenu(ComponentRegistry& r) {
    using M = MoneyGiftMenu;
    r.AddField<M>("rwa", [](const M& m) { return ComponentValue(m.rwa); });
    r.AddField<M>("icons", [](const M& m) { return ObjectList(m.icons); });
    r.AddField("i", &M::i);
    // OnCreate fills this with one frame's duration, not with a clock reading.
    r.AddField("startTime", &M::startTime);
    r.AddField<M>("timerText", [](const M& m) { return TextValue(m.timerText); });
    r.AddField<M>("AirGiftMenu", [](const M& m) { return ObjectValue(m.AirGiftMenu); });

    r.AddMethod<M>("Exit", &M::Exit);
}

}  // namespace qv
