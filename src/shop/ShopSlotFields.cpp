/*
 * Publishes ShopSlot's state and operations under string names. Plain numbers and text are
 * registered by member pointer, while pointers to items, components, images and labels go through
 * small readers that turn them into a Value. The readers capture nothing and take the slot as an
 * argument, so a single registration serves every tile.
 */
#include "income/ItemValue.h"
#include "income/MoneySystem.h"
#include "platform/ComponentRegistry.h"
#include "platform/FieldValues.h"
#include "shop/ShopController.h"
#include "shop/ShopFields.h"
#include "shop/ShopInv.h"
#include "shop/ShopSlot.h"
#include "state/Constants.h"
#include "state/ItemDataBase.h"
#include "state/ItemFieldValue.h"

namespace qv {

void RegisterShopSlot(ComponentRegistry& r) {
    using S = ShopSlot;
    // The advert manager is not wired to tiles: no purchase uses it.
    r.AddField<S>("ads", [](const S&) { return Value(nullptr); });
    // The record is built from the item the slot points to at the time of reading; a slot without
    // one reads as null instead of being dereferenced.
    r.AddField<S>("item",
                  [](const S& s) { return s.item ? ItemRecordValue(*s.item) : Value(nullptr); });
    r.AddField("slotSayi", &S::slotSayi);
    r.AddField("calisiyor", &S::calisiyor);
    r.AddField<S>("shopController", [](const S& s) { return ComponentValue(s.shopController); });
    r.AddField<S>("itemDB", [](const S& s) { return ComponentValue(s.itemDB); });
    r.AddField<S>("itemV", [](const S& s) { return ComponentValue(s.itemV); });
    r.AddField<S>("s", [](const S& s) { return ComponentValue(s.s); });
    r.AddField<S>("env", [](const S& s) { return ComponentValue(s.env); });
    r.AddField<S>("ms", [](const S& s) { return ComponentValue(s.ms); });
    r.AddField<S>("Lock", [](const S& s) { return ImageValue(s.Lock); });
    r.AddField<S>("buttonLock", [](const S& s) { return ImageValue(s.buttonLock); });
    r.AddField<S>("buttonAds", [](const S& s) { return ImageValue(s.buttonAds); });
    r.AddField<S>("itemImage", [](const S& s) { return ImageValue(s.itemImage); });
    r.AddField<S>("itemValue", [](const S& s) { return TextValue(s.itemValue); });
    r.AddField<S>("itemExp", [](const S& s) { return TextValue(s.itemExp); });
    r.AddField<S>("itemExp2", [](const S& s) { return TextValue(s.itemExp2); });
    r.AddField<S>("itemSpeed", [](const S& s) { return TextValue(s.itemSpeed); });
    r.AddField<S>("itemEarning", [](const S& s) { return TextValue(s.itemEarning); });
    r.AddField<S>("itemName", [](const S& s) { return TextValue(s.itemName); });
    // ShopSlotController sets this to 1 when it opens the tile, so a reader can tell an opened
    // tile by it.
    r.AddField("LockObj", &S::LockObj);
    r.AddField("digits", &S::digits);
    r.AddField("digitsControl", &S::digitsControl);
    r.AddField("parse64", &S::parse64);
    r.AddField("currency", &S::currency);
    r.AddField("newprice", &S::newprice);
    r.AddField("minExp", &S::minExp);
    r.AddField("hundredMillionExp", &S::hundredMillionExp);
    r.AddField("maxExp", &S::maxExp);

    // SoundCues::OnButton looks for the name "Buy" on a tapped button to hold back the tap sound,
    // so the two strings have to stay the same.
    r.AddMethod<S>("Buy", &S::Buy);
    r.AddMethod<S>("ButtonAds", &S::ButtonAds);
    r.AddMethod<S>("Digits", &S::Digits);
}

}  // namespace qv
