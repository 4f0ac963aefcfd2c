/*
 * Publishes Run's fields and two of its methods to the component registry by name. Pointer members
 * and the runner list go through lambdas that convert them when read; numbers and strings are
 * given as member pointers.
 */
#include "board/Inventory.h"
#include "income/IncomeFields.h"
#include "income/ItemValue.h"
#include "income/Run.h"
#include "platform/ComponentRegistry.h"
#include "platform/FieldValues.h"
#include "state/ItemDataBase.h"

namespace qv {

void RegisterRun(ComponentRegistry& r) {
    // The name is a separate string, so renaming a member of Run does not rename what is
    // registered here.
    r.AddField<Run>("env", [](const Run& run) { return ComponentValue(run.env); });
    r.AddField<Run>("itemDB", [](const Run& run) { return ComponentValue(run.itemDB); });
    r.AddField<Run>("itemV", [](const Run& run) { return ComponentValue(run.itemV); });
    r.AddField<Run>("ItemRunner", [](const Run& run) { return ObjectList(run.ItemRunner); });
    r.AddField("slotRunNumber", &Run::slotRunNumber);
    r.AddField<Run>("slotRunNumberText",
                    [](const Run& run) { return TextValue(run.slotRunNumberText); });
    r.AddField("total", &Run::total);
    r.AddField<Run>("secText", [](const Run& run) { return TextValue(run.secText); });
    r.AddField("second", &Run::second);
    r.AddField<Run>("laneFull", [](const Run& run) { return ObjectValue(run.laneFull); });
    r.AddField("laneFullSeconds", &Run::laneFullSeconds);

    r.AddMethod<Run>("Remove", &Run::Remove);
    r.AddMethod<Run>("SlotRunNumberUpdate", &Run::SlotRunNumberUpdate);
}

}  // namespace qv
