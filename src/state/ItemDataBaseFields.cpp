/*
 * Registers the readable fields of both catalogue components, plus the Warning operation. Strings
 * and the product count go in as plain member pointers; records, lists and pointers to other
 * objects pass through getters that turn them into tool-readable values.
 */
#include "platform/ComponentRegistry.h"
#include "platform/FieldValues.h"
#include "state/Constants.h"
#include "state/ItemDataBase.h"
#include "state/ItemFieldValue.h"
#include "state/StateFields.h"

namespace qv {

void RegisterItemDataBase(ComponentRegistry& r) {
    using D = ItemDataBase;
    // ItemRecordList expands each record into its named parts, so the list index still equals the
    // kind id.
    r.AddField<D>("items", [](const D& d) { return ItemRecordList(d.items); });
    r.AddField<D>("s", [](const D& d) { return ComponentValue(d.s); });
    r.AddField<D>("productsNames", [](const D& d) { return ListValue(d.productsNames); });
    r.AddField<D>("price", [](const D& d) { return ListValue(d.price); });
    r.AddField<D>("speed", [](const D& d) { return ListValue(d.speed); });
    r.AddField("products", &D::products);
    r.AddField<D>("warningText", [](const D& d) { return TextValue(d.warningText); });
    r.AddField<D>("warning", [](const D& d) { return ObjectValue(d.warning); });
    // Static and shared by the class, so the instance is not used.
    r.AddField<D>("textArray", [](const D&) { return ListValue(D::textArray); });
    r.AddField("itemNameAsset", &D::itemNameAsset);
    r.AddField("itemPriceAsset", &D::itemPriceAsset);
    r.AddField("itemSpeedAsset", &D::itemSpeedAsset);
    r.AddMethod<D>("Warning", &D::Warning);

    using U = ItemUpgDataBase;
    r.AddField<U>("items", [](const U& u) { return ItemRecordList(u.items); });
    r.AddField<U>("itemDataBase", [](const U& u) { return ComponentValue(u.itemDataBase); });
}

}  // namespace qv
