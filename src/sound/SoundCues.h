#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Component.h"

namespace qv {

class AudioService;
class Button;
class Constants;
class GameObject;
class Inventory;
class ItemValue;
class MoneySystem;

// Starts the game's sounds from what the game already shows and stores: the board counts (a
// merge), the gift boxes on the board (one landing, one opened), the pay points' laps, the
// money (a purchase), the warnings (a full board or lane), the level, the new-kind
// announcement and the advert count. A tapped buy control that neither buys nor warns within
// a moment was refused for money. Every other button tapped clicks. Quiet while the loading
// cover is up: what the start-up restores is not news.
class SoundCues : public Component {
    QV_COMPONENT(SoundCues)
  public:
    Constants* s = nullptr;
    MoneySystem* ms = nullptr;
    Inventory* env = nullptr;
    std::vector<ItemValue*> payPoints;  // every finish line; all of them when left empty
    GameObject* boardWarning = nullptr;
    GameObject* laneFull = nullptr;
    GameObject* loadingCover = nullptr;  // the loading screen's when left empty
    // How long a tapped buy control has to show its purchase or its warning.
    float buyAnswerSeconds = 0.15f;

    void OnStart() override;
    void Update(float dt) override;
    // A player's tap ran a button.
    void OnButton(const Button& button);

  private:
    struct Seen {
        std::vector<std::int32_t> counts;  // board count by kind, index = kind
        int giftBoxes = 0;                 // on the board, timed and video ones
        std::int64_t money = 0;
        bool moneyKnown = false;
        std::uint64_t laps = 0;
        std::int32_t level = 0;
        std::int32_t adverts = 0;
        bool announcing = false;
        bool boardWarning = false;
        bool laneFull = false;
    };

    // Fills `now` (its vector kept from frame to frame: nothing is allocated).
    void Look(Seen& now) const;
    void Play(const char* name, float pitch = 1.0f);

    AudioService* audio_ = nullptr;
    std::vector<std::string> countKeys_;  // "1", "2", ... up to the video gift
    int giftBox_ = 0;
    int videoGift_ = 0;
    Seen seen_;
    Seen now_;
    bool primed_ = false;
    float buyWait_ = 0.0f;  // > 0: a buy control was tapped and has not answered yet
};

}  // namespace qv
