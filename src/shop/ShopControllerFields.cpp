/*
 * Publishes ShopController's fields to the component registry: each reader turns a pointer or a
 * list of objects into a registry value when it is called, and takes the component as const, so
 * reading does not alter it.
 */
#include "board/Inventory.h"
#include "platform/ComponentRegistry.h"
#include "platform/FieldValues.h"
#include "shop/ShopController.h"
#include "shop/ShopFields.h"

namespace qv {

void RegisterShopController(ComponentRegistry& r) {
    using C = ShopController;
    r.AddField<C>("env", [](const C& c) { return ComponentValue(c.env); });
    r.AddField<C>("Background", [](const C& c) { return ObjectList(c.Background); });
    r.AddField<C>("start", [](const C& c) { return ObjectList(c.start); });
    r.AddField<C>("Finish", [](const C& c) { return ObjectList(c.Finish); });
    r.AddField<C>("freeItemIcon", [](const C& c) { return ObjectValue(c.freeItemIcon); });
}

}  // namespace qv
