/*
 * Publishes the guide's panels, references, progress and detour targets by name through a
 * ComponentRegistry, along with the operation behind the speech controls. Lambdas convert the
 * panel lists and pointers to values; the integers are registered by member pointer.
 */
#include "board/Inventory.h"
#include "guide/GuideFields.h"
#include "guide/Tutorial.h"
#include "platform/ComponentRegistry.h"
#include "platform/FieldValues.h"
#include "state/Constants.h"

namespace qv {

void RegisterTutorial(ComponentRegistry& r) {
    using T = Tutorial;
    r.AddField<T>("Step", [](const T& t) { return ObjectList(t.Step); });
    r.AddField<T>("StepHand", [](const T& t) { return ObjectList(t.StepHand); });
    r.AddField<T>("CaveMan", [](const T& t) { return ObjectList(t.CaveMan); });
    r.AddField<T>("env", [](const T& t) { return ComponentValue(t.env); });
    r.AddField<T>("s", [](const T& t) { return ComponentValue(t.s); });
    r.AddField<T>("RunItem", [](const T& t) { return TextValue(t.RunItem); });
    r.AddField("currentTutorialLevel", &T::currentTutorialLevel);
    r.AddField<T>("Skip", [](const T& t) { return ObjectValue(t.Skip); });
    r.AddField<T>("Detour", [](const T& t) { return ObjectList(t.Detour); });
    // Differs only in case from the panel list above: this is the current move, or -1 for none.
    r.AddField("detour", &T::detour);
    r.AddField("detourFrom", &T::detourFrom);
    r.AddField("detourTo", &T::detourTo);
    r.AddMethod<T>("CaveManButton", &T::CaveManButton);
}

}  // namespace qv
