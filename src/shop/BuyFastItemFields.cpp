/*
 * Registers the quick-buy button's fields and methods under the same names as
 * BuyFastItem::Register, so a rename has to be made in both lists. Pointers and string lists go
 * through a lambda that turns them into a value with a helper for their kind, while numbers and
 * the currency text are given as plain member pointers.
 */
#include "board/Inventory.h"
#include "income/LoadingScreen.h"
#include "income/MoneySystem.h"
#include "platform/ComponentRegistry.h"
#include "platform/FieldValues.h"
#include "shop/BuyFastItem.h"
#include "shop/ShopFields.h"
#include "shop/ShopInv.h"
#include "shop/ShopSlot.h"
#include "state/Constants.h"

namespace qv {

void RegisterBuyFastItem(ComponentRegistry& r) {
    using B = BuyFastItem;
    r.AddField<B>("env", [](const B& b) { return ComponentValue(b.env); });
    r.AddField<B>("ms", [](const B& b) { return ComponentValue(b.ms); });
    r.AddField<B>("ls", [](const B& b) { return ComponentValue(b.ls); });
    r.AddField<B>("s", [](const B& b) { return ComponentValue(b.s); });
    // FixedUpdate looks this tile up again every step, so the lambda takes the member from the
    // button it is given.
    r.AddField<B>("slot", [](const B& b) { return ObjectValue(b.slot); });
    r.AddField<B>("Shop", [](const B& b) { return ObjectValue(b.Shop); });
    r.AddField<B>("Lock", [](const B& b) { return ObjectValue(b.Lock); });
    r.AddField<B>("shopslot", [](const B& b) { return ComponentValue(b.shopslot); });
    r.AddField<B>("shopInv", [](const B& b) { return ComponentValue(b.shopInv); });
    r.AddField("MergeItemLevel", &B::MergeItemLevel);
    r.AddField<B>("buyFastItemImage", [](const B& b) { return ImageValue(b.buyFastItemImage); });
    r.AddField<B>("buyFastItemText", [](const B& b) { return TextValue(b.buyFastItemText); });
    r.AddField<B>("buyFastItemText2", [](const B& b) { return TextValue(b.buyFastItemText2); });
    r.AddField<B>("sprites", [](const B& b) { return ListValue(b.sprites); });
    r.AddField("digits", &B::digits);
    r.AddField("digitsControl", &B::digitsControl);
    // Digits sets this to 1 for a price of 9 digits or more and does not set it back.
    r.AddField("parse64", &B::parse64);
    r.AddField("currency", &B::currency);
    r.AddField<B>("currencyCharacter", [](const B& b) { return ListValue(b.currencyCharacter); });
    // The offered price, parsed from the full price text, not the player's balance.
    r.AddField("money", &B::money);
    r.AddField("userMoney", &B::userMoney);

    r.AddMethod<B>("BuyFastItemButton", &B::BuyFastItemButton);
    r.AddMethod<B>("ChangeItem", &B::ChangeItem);
    r.AddMethod<B>("Digits", &B::Digits);
}

}  // namespace qv
