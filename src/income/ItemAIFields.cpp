/*
 * Makes a runner's state readable by name: its speeds and its place in the loop directly, its
 * waypoints as a list of objects, and its links to other components through ComponentValue.
 * Nothing here can be called.
 */
#include "income/IncomeFields.h"
#include "income/ItemAI.h"
#include "platform/ComponentRegistry.h"
#include "platform/FieldValues.h"
#include "state/Constants.h"
#include "state/ItemDataBase.h"

namespace qv {

void RegisterItemAI(ComponentRegistry& r) {
    r.AddField<ItemAI>("itemDB", [](const ItemAI& ai) { return ComponentValue(ai.itemDB); });
    r.AddField<ItemAI>("waypoints", [](const ItemAI& ai) { return ObjectList(ai.waypoints); });
    r.AddField("moveSpeed", &ItemAI::moveSpeed);
    r.AddField("defaultSpeed", &ItemAI::defaultSpeed);
    r.AddField("waypointIndex", &ItemAI::waypointIndex);
    r.AddField<ItemAI>("s", [](const ItemAI& ai) { return ComponentValue(ai.s); });
}

}  // namespace qv
