#include "shop/BuyFastItem.h"

#include <optional>
#include <variant>

#include "board/Inventory.h"
#include "income/LoadingScreen.h"
#include "income/MoneySystem.h"
#include "platform/ComponentRegistry.h"
#include "platform/FieldValues.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/NumberText.h"
#include "platform/PrefStore.h"
#include "platform/Scene.h"
#include "platform/Text.h"
#include "shop/ShopInv.h"
#include "shop/ShopSlot.h"
#include "state/Constants.h"

namespace qv {

namespace {
constexpr const char* kShelfPath = "Shop/ShopProductLimit/ShopBg/Slot ";
}

int BuyFastItem::OfferedKind(int u) {
    if (u == 5) return 2;
    if (u == 6 || u == 7) return 3;
    if (u == 8 || u == 9) return 4;
    if (u == 10 || u == 11) return 5;
    return 1;  // below 5, or 12 and above
}

void BuyFastItem::ShowCover(bool show) {
    if (ls && ls->loadingScreenObj) ls->loadingScreenObj->SetActive(show);
    // Both shelves show under the cover, so the upgrades build their tiles at start too and
    // not when their tab is first opened; the panel is left on its products tab.
    if (show && env && env->Upgrades) env->Upgrades->SetActive(true);
    if (Shop) Shop->SetActive(show);
    if (!show && env) env->ProductsButon();
}

void BuyFastItem::OnStart() {
    // The shelves build their tiles while the panel shows, under the cover.
    ShowCover(true);
}

void BuyFastItem::FixedUpdate(float /*dt*/) {
    PrefStore& p = prefs();
    // 1-2: progress, and the lock while money is short of the price shown so far.
    MergeItemLevel = p.GetInt("UpgradeLevel");
    const std::int64_t m = ms ? ms->ReadMoney() : 0;
    std::int64_t shownPrice = 0;
    const bool priced = buyFastItemText && ParseInt64(buyFastItemText->text, shownPrice);
    if (Lock) Lock->SetActive(!priced || m < shownPrice);

    // 3: the tile offered by progress.
    const int kind = OfferedKind(MergeItemLevel);
    path_ = kShelfPath;
    path_ += FormatInt(kind);
    slot = scene().Find(path_);
    shopslot = slot ? slot->GetComponent<ShopSlot>() : nullptr;
    if (buyFastItemImage && kind - 1 < static_cast<int>(sprites.size()))
        buyFastItemImage->picture = sprites[static_cast<std::size_t>(kind - 1)];

    // 4: the price; the step ends while the tile has no item yet.
    const Item* item = shopslot ? shopslot->item : nullptr;
    if (!item || item->empty()) return;
    const std::optional<PrefStore::Value> stored = p.Get(*item->itemName);
    const auto* storedPrice = stored ? std::get_if<std::int32_t>(&*stored) : nullptr;
    priceText_ =
        storedPrice && *storedPrice > 0 ? FormatInt(*storedPrice) : FormatInt(item->itemExp);
    if (buyFastItemText && buyFastItemText->text != priceText_) buyFastItemText->text = priceText_;

    // 5: the shelf has built its tiles: the panel goes, then the cover.
    if (shopInv && shopInv->senkControl == 1) {
        ShowCover(false);
        shopInv->senkControl = 2;
        StartCoroutine(Second2());
    }

    // 6: a bought kind reaches the board while the shop is closed too.
    if (env) ShopInv::HandOver(p, *env);

    // 7: the short price.
    if (buyFastItemText && ParseInt64(buyFastItemText->text, money)) Digits();
    digits = 0;
}

void BuyFastItem::Digits() {
    MoneySystem::ShortForm form;
    const std::string source = buyFastItemText ? buyFastItemText->text : FormatInt(money);
    if (!ms || !MoneySystem::FormatShort(money, source, ms->currencyCharacter, form)) return;
    digits = form.digits;
    digitsControl = form.digitsControl;
    currency = form.currency;
    if (form.digits >= 9) parse64 = 1;
    if (buyFastItemText2 && buyFastItemText2->text != form.text) buyFastItemText2->text = form.text;
}

Task BuyFastItem::Second2() {
    co_await Seconds(2.0f);
    if (!buyFastItemText || buyFastItemText->text != "0") co_return;
    // The shelf's tiles had not shown their prices yet: once more under the cover.
    ShowCover(true);
    co_await Seconds(2.0f);
    ShowCover(false);
}

void BuyFastItem::BuyFastItemButton() {
    if (shopslot) shopslot->Buy();
}

void BuyFastItem::ChangeItem() {}

void BuyFastItem::Register(ComponentRegistry& r) {
    r.AddField("env", &BuyFastItem::env);
    r.AddField("ms", &BuyFastItem::ms);
    r.AddField("ls", &BuyFastItem::ls);
    r.AddField("s", &BuyFastItem::s);
    r.AddField("slot", &BuyFastItem::slot);
    r.AddField("Shop", &BuyFastItem::Shop);
    r.AddField("Lock", &BuyFastItem::Lock);
    r.AddField("shopslot", &BuyFastItem::shopslot);
    r.AddField("shopInv", &BuyFastItem::shopInv);
    r.AddField("MergeItemLevel", &BuyFastItem::MergeItemLevel);
    r.AddField("buyFastItemImage", &BuyFastItem::buyFastItemImage);
    r.AddField("buyFastItemText", &BuyFastItem::buyFastItemText);
    r.AddField("buyFastItemText2", &BuyFastItem::buyFastItemText2);
    r.AddField("sprites", &BuyFastItem::sprites);
    r.AddField("digits", &BuyFastItem::digits);
    r.AddField("digitsControl", &BuyFastItem::digitsControl);
    r.AddField("parse64", &BuyFastItem::parse64);
    r.AddField("currency", &BuyFastItem::currency);
    r.AddField("currencyCharacter", &BuyFastItem::currencyCharacter);
    r.AddField("money", &BuyFastItem::money);
    r.AddField("userMoney", &BuyFastItem::userMoney);

    r.AddMethod<BuyFastItem>("BuyFastItemButton", &BuyFastItem::BuyFastItemButton);
    r.AddMethod<BuyFastItem>("ChangeItem", &BuyFastItem::ChangeItem);
    r.AddMethod<BuyFastItem>("Digits", &BuyFastItem::Digits);
}

}  // namespace qv
