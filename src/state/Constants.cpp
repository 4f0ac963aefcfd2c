/*
 * Fills the config-driven fields when the component is created and publishes the component's
 * fields by name to the registry. OnCreate has a TableReader load the lines into the static
 * textArray, keeps the raw text, then parses two lines by index. The first failure ends the
 * reading, and fields not yet reached keep the values they had. Key names and messages are not
 * touched by the table.
 */
#include "state/Constants.h"

#include "platform/ComponentRegistry.h"
#include "platform/FieldValues.h"
#include "state/TableReader.h"

namespace qv {

std::vector<std::string> Constants::textArray;

void Constants::OnCreate() {
    // The reader fills textArray through a reference, so the lines remain available after the
    // reader is gone.
    TableReader config(*this, "textFiles/config", textArray);
    if (!config.ok()) return;
    configAsset = config.text();
    if (!config.Int32(7, totalItem)) return;
    config.Int32(9, videoGiftNumber);
}

void Constants::Register(ComponentRegistry& r) {
    // The class is named explicitly because a pointer to a static member is a plain pointer and
    // carries no class to deduce.
    r.AddField<Constants>("textArray", &Constants::textArray);
    r.AddField("configAsset", &Constants::configAsset);
    r.AddField("ItemDataBase", &Constants::ItemDataBase);
    // The quoted text is the field's registered name, not the save key it holds: activeSlotValue
    // holds "activeSlot".
    r.AddField("activeSlotValue", &Constants::activeSlotValue);
    r.AddField("SlotNumber", &Constants::SlotNumber);
    r.AddField("firstStart", &Constants::firstStart);
    r.AddField("itemLevel", &Constants::itemLevel);
    r.AddField("itemMerge", &Constants::itemMerge);
    r.AddField("levelPercent", &Constants::levelPercent);
    r.AddField("level", &Constants::level);
    r.AddField("money", &Constants::money);
    r.AddField("currentItemName", &Constants::currentItemName);
    r.AddField("itemToMove", &Constants::itemToMove);
    r.AddField("upgradeLevel", &Constants::upgradeLevel);
    r.AddField("levelsRequirementsDifference", &Constants::levelsRequirementsDifference);
    r.AddField("startingLevel", &Constants::startingLevel);
    r.AddField("x2Speed", &Constants::x2Speed);
    r.AddField("levelGift", &Constants::levelGift);
    r.AddField("buyFastItemMoney", &Constants::buyFastItemMoney);
    r.AddField("tutorial", &Constants::tutorial);
    r.AddField("itemLocker", &Constants::itemLocker);
    r.AddField("backgrounds", &Constants::backgrounds);
    r.AddField("upgradeCompleted", &Constants::upgradeCompleted);
    r.AddField("firstGameSlot", &Constants::firstGameSlot);
    r.AddField("firstGameActiveSlot", &Constants::firstGameActiveSlot);
    r.AddField("giftTimer", &Constants::giftTimer);
    r.AddField("internetError", &Constants::internetError);
    r.AddField("usernameEmpty", &Constants::usernameEmpty);
    r.AddField("usernameUsed", &Constants::usernameUsed);
    r.AddField("usernameCharacters", &Constants::usernameCharacters);
    r.AddField("tooManyAttempts", &Constants::tooManyAttempts);
    r.AddField("username", &Constants::username);
    r.AddField("slotFull", &Constants::slotFull);
    r.AddField("timer", &Constants::timer);
    r.AddField("timerToday", &Constants::timerToday);
    r.AddField("loginNumber", &Constants::loginNumber);
    r.AddField("firstDate", &Constants::firstDate);
    r.AddField("todayTimerSave", &Constants::todayTimerSave);
    r.AddField("timerSave", &Constants::timerSave);
    r.AddField("playerName", &Constants::playerName);
    r.AddField("lastDate", &Constants::lastDate);
    // After a successful OnCreate this and the next field give the config table's numbers, not the
    // defaults.
    r.AddField("totalItem", &Constants::totalItem);
    r.AddField("videoGiftNumber", &Constants::videoGiftNumber);
    r.AddField("warning", &Constants::warning);
    r.AddField("warningNoParking", &Constants::warningNoParking);
    r.AddField("day", &Constants::day);
    r.AddField("month", &Constants::month);
    r.AddField("year", &Constants::year);
    r.AddField("hour", &Constants::hour);
    r.AddField("minute", &Constants::minute);
    r.AddField("country", &Constants::country);
    r.AddField("storePageLink", &Constants::storePageLink);
}

}  // namespace qv
