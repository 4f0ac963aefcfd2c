/*
 * Publishes the fields and methods of both shelves, the slot controller and the shop panel to the
 * component registry. Pointers, templates and item lists pass through readers that build a
 * registry value from the component's state at the time of the call, while plain numbers and text
 * are given as member pointers. Methods that need an argument check its type first and then call
 * the component's own method, so no shop logic lives here.
 */
#include "board/Inventory.h"
#include "platform/Animator.h"
#include "platform/ComponentRegistry.h"
#include "platform/FieldValues.h"
#include "shop/Shop.h"
#include "shop/ShopFields.h"
#include "shop/ShopInv.h"
#include "shop/ShopSlot.h"
#include "shop/ShopSlotController.h"
#include "state/Constants.h"
#include "state/ItemDataBase.h"
#include "state/ItemFieldValue.h"

namespace qv {

namespace {
// Builds a new list with one record per item in the same order, so an index into the result is
// also a tile number. Empty entries are kept, since leaving them out would shift the later ones.
Value Items(const std::vector<Item>& items) {
    Value::List out;
    out.reserve(items.size());
    for (const Item& item : items) out.push_back(ItemRecordValue(item));
    return out;
}
}  // namespace

void RegisterShopShelves(ComponentRegistry& r) {
    using P = ShopInv;
    r.AddField<P>("s", [](const P& p) { return ComponentValue(p.s); });
    r.AddField<P>("items", [](const P& p) { return Items(p.items); });
    r.AddField<P>("env", [](const P& p) { return ComponentValue(p.env); });
    r.AddField<P>("selectSlot", [](const P& p) { return TemplateValue(p.selectSlot); });
    r.AddField<P>("slot", [](const P& p) { return TemplateValue(p.slot); });
    r.AddField<P>("slot720", [](const P& p) { return TemplateValue(p.slot720); });
    r.AddField<P>("slot2K", [](const P& p) { return TemplateValue(p.slot2K); });
    r.AddField<P>("database", [](const P& p) { return ComponentValue(p.database); });
    r.AddField("newItemSlotNumber", &P::newItemSlotNumber);
    r.AddField("senkControl", &P::senkControl);
    r.AddField("Limit720p", &P::Limit720p);
    r.AddField("Limit1080p", &P::Limit1080p);
    r.AddMethod<P>("AddItem", [](P& p, const Arg& arg) {
        // The argument can hold other types and 64-bit numbers. Both bounds are tested before the
        // cast, so an id outside the int range does nothing instead of turning into some other id.
        if (const auto* id = std::get_if<std::int64_t>(&arg);
            id && *id >= INT32_MIN && *id <= INT32_MAX)
            p.AddItem(static_cast<int>(*id), 1);
    });
    r.AddMethod<P>("Skills", [](P& p, const Arg& arg) {
        // An argument that is not text is ignored.
        if (const auto* skill = std::get_if<std::string>(&arg)) p.Skills(*skill);
    });

    using U = ShopUpgInv;
    r.AddField<U>("s", [](const U& u) { return ComponentValue(u.s); });
    r.AddField<U>("items", [](const U& u) { return Items(u.items); });
    r.AddField<U>("env", [](const U& u) { return ComponentValue(u.env); });
    r.AddField<U>("selectSlot", [](const U& u) { return TemplateValue(u.selectSlot); });
    r.AddField<U>("slot", [](const U& u) { return TemplateValue(u.slot); });
    r.AddField<U>("slot720", [](const U& u) { return TemplateValue(u.slot720); });
    r.AddField<U>("slot2K", [](const U& u) { return TemplateValue(u.slot2K); });
    r.AddField<U>("database", [](const U& u) { return ComponentValue(u.database); });
    r.AddField("newItemSlotNumber", &U::newItemSlotNumber);
    r.AddField("senkControl", &U::senkControl);
    r.AddField<U>("upgradePanel", [](const U& u) { return ObjectValue(u.upgradePanel); });
    r.AddField("upgradeItemStartID", &U::upgradeItemStartID);
    r.AddField("upgradeItemFinishID", &U::upgradeItemFinishID);
    // The instance is unused because the list is static: each upgrade shelf reports the same
    // lines.
    r.AddField<U>("textArray", [](const U&) { return ListValue(U::textArray); });
    r.AddField("configAsset", &U::configAsset);
    r.AddField("Limit720p", &U::Limit720p);
    r.AddField("Limit1080p", &U::Limit1080p);

    using C = ShopSlotController;
    r.AddField<C>("shopslot", [](const C& c) { return ComponentValue(c.shopslot); });
    r.AddField("money", &C::money);

    r.AddField<Shop>("_animator", [](const Shop& s) { return ComponentValue(s._animator); });
    r.AddMethod<Shop>("Open", &Shop::Open);
    r.AddMethod<Shop>("Close", &Shop::Close);
}

}  // namespace qv
