/*
 * Publishes the hint's panel as a readable value and its Close operation by name through a
 * ComponentRegistry.
 */
#include "guide/BinHint.h"
#include "guide/GuideFields.h"
#include "platform/ComponentRegistry.h"
#include "platform/FieldValues.h"

namespace qv {

void RegisterBinHint(ComponentRegistry& r) {
    using T = BinHint;
    r.AddField<T>("Panel", [](const T& t) { return ObjectValue(t.Panel); });
    r.AddMethod<T>("Close", &T::Close);
}

}  // namespace qv
