#pragma once

#include <vector>

namespace qv {
class BuyFastItem;
class GoogleVideoReklam;
class ReklamGiftReward;
class ReklamInterstitialVideo2;
class RewardedVideoAir;
class Constants;
class HighScore;
class Inventory;
class GameObject;
class ItemDataBase;
class LevelSystem;
class MoneyGiftMenu;
class MoneySystem;
class Run;
class ShopController;
class Shop;
class SoundSettings;
class CloudBackup;
class ConflictChoice;
class SaveCodePanel;
class TransferCode;
}  // namespace qv

namespace qv::game {

// The components one builder makes and a later one wires to: filled in building order, so a
// builder may use only what the builders before it have set.
struct GameParts {
    Constants* constants = nullptr;
    HighScore* highScore = nullptr;
    MoneySystem* money = nullptr;
    ItemDataBase* database = nullptr;
    Run* run = nullptr;
    Inventory* inventory = nullptr;
    std::vector<GameObject*> levelBg;  // the era backgrounds, index = level - 1
    LevelSystem* levels = nullptr;
    // The track's backgrounds and its start and finish lines, in the order upgrades show them.
    std::vector<GameObject*> trackBackgrounds;
    std::vector<GameObject*> startMarkers;
    std::vector<GameObject*> finishMarkers;
    ShopController* shopController = nullptr;
    Shop* shop = nullptr;  // the shop panel's slide
    GameObject* shopButton = nullptr;
    BuyFastItem* quickBuy = nullptr;
    // The offline gift panel; its controls "Card/Watch" and "Card/Close" carry a Button with
    // no listener, which the advert builder wires.
    GameObject* offlineGiftPanel = nullptr;
    // The air gift menu; its control "Card/Watch" carries a Button with no listener, which the
    // advert builder wires.
    GameObject* airGiftMenu = nullptr;
    MoneyGiftMenu* moneyGiftMenu = nullptr;
    // The advert components the reward panels' buttons call.
    GoogleVideoReklam* loader = nullptr;
    RewardedVideoAir* rewardedVideoAir = nullptr;
    ReklamGiftReward* giftReward = nullptr;
    ReklamInterstitialVideo2* fullScreen = nullptr;
    SoundSettings* settings = nullptr;  // the gear's panel
    // The cloud save: its backup, the transfer code and save code panels, the conflict choice.
    CloudBackup* backup = nullptr;
    TransferCode* transfer = nullptr;
    SaveCodePanel* saveCode = nullptr;
    ConflictChoice* conflict = nullptr;
};

}  // namespace qv::game
