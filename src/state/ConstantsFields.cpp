/*
 * Registers the readable fields of Constants from a free function, using only the class's public
 * members. Non-static fields are passed as member pointers, which carry both the class and the
 * value type. The static textArray has no such pointer and goes through a small getter instead.
 * The strings given here are the names a field is looked up by, while the members hold the key
 * names and messages themselves.
 */
#include "platform/ComponentRegistry.h"
#include "platform/FieldValues.h"
#include "state/Constants.h"
#include "state/StateFields.h"

namespace qv {

void RegisterConstants(ComponentRegistry& r) {
    using C = Constants;
    // The getter ignores its instance because the list is shared by the whole class; it builds a
    // value from the list's contents at the time of the call.
    r.AddField<C>("textArray", [](const C&) { return ListValue(C::textArray); });
    r.AddField("configAsset", &C::configAsset);
    r.AddField("ItemDataBase", &C::ItemDataBase);
    r.AddField("activeSlotValue", &C::activeSlotValue);
    r.AddField("SlotNumber", &C::SlotNumber);
    r.AddField("firstStart", &C::firstStart);
    // Field names and key texts can differ in case: itemLevel holds "ItemLevel" while itemMerge
    // holds "itemMerge", so one cannot stand in for the other.
    r.AddField("itemLevel", &C::itemLevel);
    r.AddField("itemMerge", &C::itemMerge);
    r.AddField("levelPercent", &C::levelPercent);
    r.AddField("level", &C::level);
    r.AddField("money", &C::money);
    r.AddField("currentItemName", &C::currentItemName);
    r.AddField("itemToMove", &C::itemToMove);
    r.AddField("upgradeLevel", &C::upgradeLevel);
    r.AddField("levelsRequirementsDifference", &C::levelsRequirementsDifference);
    r.AddField("startingLevel", &C::startingLevel);
    r.AddField("x2Speed", &C::x2Speed);
    r.AddField("levelGift", &C::levelGift);
    r.AddField("buyFastItemMoney", &C::buyFastItemMoney);
    r.AddField("tutorial", &C::tutorial);
    r.AddField("itemLocker", &C::itemLocker);
    r.AddField("backgrounds", &C::backgrounds);
    r.AddField("upgradeCompleted", &C::upgradeCompleted);
    r.AddField("firstGameSlot", &C::firstGameSlot);
    r.AddField("firstGameActiveSlot", &C::firstGameActiveSlot);
    r.AddField("giftTimer", &C::giftTimer);
    r.AddField("internetError", &C::internetError);
    r.AddField("usernameEmpty", &C::usernameEmpty);
    r.AddField("usernameUsed", &C::usernameUsed);
    r.AddField("usernameCharacters", &C::usernameCharacters);
    r.AddField("tooManyAttempts", &C::tooManyAttempts);
    // By default this is a prompt with the same text as usernameEmpty, not the name a player
    // entered.
    r.AddField("username", &C::username);
    r.AddField("slotFull", &C::slotFull);
    r.AddField("timer", &C::timer);
    r.AddField("timerToday", &C::timerToday);
    r.AddField("loginNumber", &C::loginNumber);
    r.AddField("firstDate", &C::firstDate);
    r.AddField("todayTimerSave", &C::todayTimerSave);
    r.AddField("timerSave", &C::timerSave);
    r.AddField("playerName", &C::playerName);
    r.AddField("lastDate", &C::lastDate);
    r.AddField("totalItem", &C::totalItem);
    r.AddField("videoGiftNumber", &C::videoGiftNumber);
    r.AddField("warning", &C::warning);
    r.AddField("warningNoParking", &C::warningNoParking);
    r.AddField("day", &C::day);
    r.AddField("month", &C::month);
    r.AddField("year", &C::year);
    r.AddField("hour", &C::hour);
    r.AddField("minute", &C::minute);
    r.AddField("country", &C::country);
    r.AddField("storePageLink", &C::storePageLink);
}

}  // namespace qv
