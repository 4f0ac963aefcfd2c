#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Math.h"

namespace qv {

class Finger;
class GameHost;
class GameObject;
class Inventory;
class Scene;

// The simulated player. It looks at the screen (the board, the labels, the shop tiles, the
// store as the screen shows it) and answers with one gesture of its finger: it merges what
// merges, keeps the lane full with its best kinds, calls weak runners back for better ones,
// buys through quick buy and the shop, opens gift boxes, follows or skips the guide, and
// watches adverts only when it is allowed to.
class Bot {
  public:
    struct Options {
        bool ads = false;        // watch rewarded videos for their rewards
        std::uint64_t seed = 1;  // the bot's own choices: tutorial, reaction times
        // At most this many videos in any hour of play; 0: as many as are offered.
        double adsPerHour = 0.0;
        // Whether the welcome-back video (the offline gift) is among the ones it watches.
        bool watchOfflineGift = true;
        // The shop's free item needs no video: even a player who never watches takes it.
        bool freeItem = true;
    };
    enum class Act {
        Idle,     // nothing useful to do
        Wait,     // something is playing out (a celebration, the loading cover, the shop sliding)
        Dismiss,  // a panel closed
        Guide,    // a tutorial control
        Gift,     // a gift box opened
        Merge,
        Recall,  // a runner called back
        Send,    // an item sent onto the lane
        QuickBuy,
        Shop,  // opening, scrolling, buying in or closing the shop
        Discard,
        Advert,
        FreeItem,  // the shop's free-item button, which shows no video
    };
    struct Decision {
        Act act = Act::Idle;
        std::string detail;
    };
    // What the bot bought, as it saw it take effect.
    struct Purchase {
        std::string name;  // an upgrade's name
    };

    Bot(GameHost& host, Finger& finger, Options options);

    // One look and at most one gesture. `now`: seconds played; `clock`: seconds on the
    // device's clock, which the video budget counts in (a person's hour, played or not).
    Decision Think(double now, double clock);
    // Seconds until the next look: a reaction time drawn from the seed.
    double NextPause();

    // From the last look: whether money or a merge was possible (a runner earning, an earning
    // item that could go onto the lane, or two items that merge).
    bool Alive() const { return alive_; }
    // Upgrades bought since the last call, by name; one that took the money and changed
    // nothing a player could see carries kNoEffect after its name, and is not bought again.
    std::vector<std::string> TakeUpgrades();
    static constexpr std::string_view kNoEffect = " (no effect)";
    bool skipsTutorial() const { return skipTutorial_; }

    static const char* ActName(Act a);

    // After the game was closed and started again: what the bot was about to do is gone.
    void Restarted();
    // Videos started since the last call, by what they pay ("double speed", "offline gift").
    std::vector<std::string> TakeVideos();

  private:
    struct Cell {
        int kind = 0;  // 0: empty
        bool locked = false;
    };
    struct Target {
        bool active = false;
        bool upgrades = false;  // the upgrade shelf
        int kind = 0;           // the tile
        bool advert = false;    // its free-item advert button instead of buying
        int looks = 0;          // looks spent on it, to give up on a tile that cannot be reached
    };
    struct Watched {  // what upgrades change, to see a purchase take effect
        int background = 0, finish = 0, activeSlot = 0, slotNumber = 0, level = 0;
    };

    std::uint64_t Random();
    // Whether another video fits the budget, and noting one that starts.
    bool MayWatch(double now) const;
    void NoteVideo(double now, std::string what);
    double Uniform();
    Scene* scene() const;
    GameObject* Find(const std::string& path) const;
    bool Shown(const std::string& path) const;
    bool Tap(const std::string& path);
    bool DragTo(int slot, const std::string& to);

    void Look();
    Decision Overlays(double now);
    Decision InShop();
    Decision Board();
    Decision Buying();
    void Watch();

    std::int64_t Money() const;
    std::int64_t ProductPrice(int kind) const;
    std::int64_t UpgradePrice(int kind) const;
    bool UpgradeEligible(const std::string& name) const;
    int BestProduct() const;
    int UpgradeKind(const std::string& name) const;
    bool OpenShopFor(Target t);

    GameHost& host_;
    Finger& finger_;
    Options options_;
    std::uint64_t rng_;
    bool skipTutorial_ = false;
    double clock_ = 0.0;
    std::vector<double> videoTimes_;  // starts of the videos in the last hour of play
    std::vector<std::string> videos_;

    // The last look.
    Inventory* board_ = nullptr;
    std::vector<Cell> cells_;
    int freeSlots_ = 0;
    int runners_ = 0;
    int capacity_ = 0;
    double income_ = 0.0;
    bool alive_ = true;

    Target target_;
    Watched watched_;
    struct Pending {
        std::string name;
        std::int64_t moneyBefore = 0;
        std::int64_t price = 0;
    };
    std::vector<Pending> pendingUpgrades_;  // tapped, not yet seen to take effect
    std::vector<std::string> doneUpgrades_;
    // Upgrades that took the money and changed nothing a player could see: not bought again.
    std::set<std::string> useless_;
};

}  // namespace qv
