#pragma once

#include <string>
#include <vector>

#include "platform/Component.h"

namespace qv {

// Key names, player messages and a few tunables. Other components use many of the same key
// strings directly, so the key-name fields must keep their defaults for a save to stay
// readable. `totalItem` and `videoGiftNumber` always come from the config table.
class Constants : public Component {
    QV_COMPONENT(Constants)
  public:
    static std::vector<std::string> textArray;  // lines of "textFiles/config"
    std::string configAsset;

    std::string ItemDataBase = "ItemDataBase";  // a tag, not a key
    std::string activeSlotValue = "activeSlot";
    std::string SlotNumber = "SlotNumber";
    std::string firstStart = "FirstStart";
    std::string itemLevel = "ItemLevel";
    std::string itemMerge = "itemMerge";
    std::string levelPercent = "percent";
    std::string level = "level";
    std::string money = "Money";
    std::string currentItemName = "RealItemName";
    std::string itemToMove = "Run";
    std::string upgradeLevel = "UpgradeLevel";
    std::string levelsRequirementsDifference = "LevelReqDifference";
    std::string startingLevel = "StartingLevel";
    std::string x2Speed = "x2Speed";
    std::string levelGift = "LevelGift";  // prefix; followed by a level number
    std::string buyFastItemMoney = "buyFastItemMoney";
    std::string tutorial = "Tutorial";
    std::string itemLocker = "Locker";  // prefix; followed by a board slot index
    std::string backgrounds = "Backgrounds";
    std::string upgradeCompleted = "UpgradeCompleted";
    int firstGameSlot = 3;
    int firstGameActiveSlot = 5;
    float giftTimer = 15.0f;
    std::string internetError = "Please check the internet connection";
    std::string usernameEmpty = "Please enter a username";
    std::string usernameUsed = "Please enter another username";
    std::string username = "Please enter a username";
    // The profile database cannot hold these in a nickname, nor the write limit's refusal.
    std::string usernameCharacters = "A nickname cannot contain . / # $ [ ] or control characters";
    std::string tooManyAttempts = "Too many attempts, try again in a moment";
    std::string slotFull = "SlotFull";
    std::string timer = "timer";
    std::string timerToday = "timerToday";
    std::string loginNumber = "loginNumber";
    std::string firstDate = "firstDate";
    std::string todayTimerSave = "todayTimerSave";
    std::string timerSave = "timerSave";
    std::string playerName = "playerName";
    std::string lastDate = "lastDate";
    int totalItem = 55;        // kind id of the gift box: config line 7
    int videoGiftNumber = 56;  // kind id of the video gift: config line 9
    std::string warning = "warning";
    std::string warningNoParking = "No more parking spaces";
    std::string day = "day";
    std::string month = "month";
    std::string year = "year";
    std::string hour = "hour";
    std::string minute = "minute";
    std::string country = "country";
    // Shared along with a screenshot. A setting of its own, not a config line: the scene may
    // set another.
    std::string storePageLink = "https://quorvane.example/store";

    void OnCreate() override;
};

}  // namespace qv
