/*
 * Makes the earnings table readable by name, both as parsed numbers and as text. `textArray` is
 * static, so its reader ignores the object it is given.
 */
#include "income/IncomeFields.h"
#include "income/ItemValue.h"
#include "platform/ComponentRegistry.h"
#include "platform/FieldValues.h"
#include "state/Constants.h"

namespace qv {

void RegisterItemValue(ComponentRegistry& r) {
    using V = ItemValue;
    r.AddField<V>("s", [](const V& v) { return ComponentValue(v.s); });
    r.AddField<V>("values", [](const V& v) { return ListValue(v.values); });
    r.AddField<V>("textArray", [](const V&) { return ListValue(V::textArray); });
    r.AddField("itemEarningAsset", &V::itemEarningAsset);
}

}  // namespace qv
