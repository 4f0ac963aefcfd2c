/*
 * Plays the game through its screen: each call to Think refreshes a snapshot of the board, settles
 * upgrades tapped earlier, and returns the first act that applies. Panels covering the screen are
 * answered first, then an open shop, then the board itself, so the order of the checks is the
 * order of priority. Look has to run before the rest, because the later steps read the cells,
 * counts and board pointer it stores. A shop errand spans several looks: Board or Buying sets a
 * target, InShop works towards it one gesture at a time, and Watch judges on the next look whether
 * a tapped upgrade took effect.
 */
#include "app/sim/Bot.h"

#include <algorithm>
#include <cstddef>
#include <limits>

#include "app/sim/Finger.h"
#include "board/Inventory.h"
#include "income/ItemValue.h"
#include "income/Run.h"
#include "platform/GameHost.h"
#include "platform/GameObject.h"
#include "platform/NumberText.h"
#include "platform/PrefStore.h"
#include "platform/Scene.h"
#include "platform/Text.h"
#include "platform/widgets/ScrollView.h"
#include "shop/BuyFastItem.h"
#include "shop/ShopController.h"
#include "shop/ShopSlot.h"
#include "state/Constants.h"
#include "state/ItemDataBase.h"

namespace qv {

namespace {

// A tile is found by appending "/Slot " and its kind to one of these two paths, so products and
// upgrades share one numbering but hang under different shelves.
constexpr const char* kProductShelf = "Shop/ShopProductLimit/ShopBg";
constexpr const char* kUpgradeShelf = "Shop/ShopUpgradeLimit/ShopUpgBg";
// From this catalogue price on, ProductPrice works the price out from the number bought instead of
// taking the stored one.
constexpr std::int64_t kLargePrice = 100'000'000;
// The upgrades that make the game go faster; the other only changes its look.
constexpr const char* kHelpfulUpgrades[] = {"RunItemLimit", "Slot", "Line"};
constexpr const char* kLookUpgrades[] = {"Backgrounds"};
// A look upgrade is bought once it costs no more than this share of the money.
constexpr std::int64_t kLookShare = 50;
// Looks after which a shop errand is given up.
constexpr int kShopLooks = 12;
// Frames the shop's slide takes, with a margin.
constexpr int kSlideFrames = 30;
// A guided player who has not finished the guide by then skips it.
constexpr double kGuidePatience = 300.0;

std::string SlotPath(int i) {
    return "Inventory/Slot " + FormatInt(i);
}

// Stops at the largest value instead of overflowing, which would be undefined for signed numbers:
// the largest value less 5, plus 10, gives the largest value. An amount that cannot be reached
// then simply reads as unaffordable.
std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b) {
    if (b > 0 && a > std::numeric_limits<std::int64_t>::max() - b)
        return std::numeric_limits<std::int64_t>::max();
    return a + b;
}

}  // namespace

// The first number of the seeded sequence goes to this choice and later ones to the pauses, so an
// extra draw here would shift every reaction time of a given seed.
Bot::Bot(GameHost& host, Finger& finger, Options options)
    : host_(host), finger_(finger), options_(options), rng_(options.seed) {
    // One player in four skips the guide straight away.
    skipTutorial_ = Random() % 4 == 0;
}

const char* Bot::ActName(Act a) {
    switch (a) {
        case Act::Idle:
            return "idle";
        case Act::Wait:
            return "wait";
        case Act::Dismiss:
            return "dismiss";
        case Act::Guide:
            return "guide";
        case Act::Gift:
            return "gift";
        case Act::Merge:
            return "merge";
        case Act::Recall:
            return "recall";
        case Act::Send:
            return "send";
        case Act::QuickBuy:
            return "quick buy";
        case Act::Shop:
            return "shop";
        case Act::Discard:
            return "discard";
        case Act::Advert:
            return "advert";
        case Act::FreeItem:
            return "free item";
    }
    // Reached only by a value outside the enumeration, since each named act returns above.
    return "?";
}

// splitmix64: the same sequence for a seed on every machine and library.
std::uint64_t Bot::Random() {
    // The state only advances by a fixed step; the mixing below works on a copy. Unsigned
    // arithmetic wraps by definition, so the overflow here is intended and portable.
    std::uint64_t z = (rng_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

// Counts the starts within the 3600 seconds before `now` and asks whether one more still fits.
// With a budget of 2, one recent video allows another (1 + 1 <= 2) and two do not. A budget
// between 0 and 1 allows none, while 0 or less lifts the limit.
bool Bot::MayWatch(double now) const {
    if (!options_.ads) return false;
    if (options_.adsPerHour <= 0.0) return true;
    const auto recent = std::count_if(videoTimes_.begin(), videoTimes_.end(),
                                      [&](double t) { return t > now - 3600.0; });
    return static_cast<double>(recent) + 1.0 <= options_.adsPerHour;
}

void Bot::NoteVideo(double now, std::string what) {
    // Drops exactly the starts MayWatch would no longer count, so the list stays short without
    // changing its answer. Both must be given the same clock.
    std::erase_if(videoTimes_, [&](double t) { return t <= now - 3600.0; });
    videoTimes_.push_back(now);
    videos_.push_back(std::move(what));
}

// The swap leaves the member empty, so each video is handed out once.
std::vector<std::string> Bot::TakeVideos() {
    std::vector<std::string> out;
    out.swap(videos_);
    return out;
}

// Clearing the pending upgrades matters as much as the target: Watch would otherwise compare them
// with the zeroed counters and report purchases that may not have happened. The video times and
// the useless upgrades are kept, so the budget and the refusals outlast a restart.
void Bot::Restarted() {
    target_ = {};
    pendingUpgrades_.clear();
    watched_ = {};
}

// Keeps the top 53 bits, as many as a double holds exactly, and scales them by 2^-53, giving a
// value from 0 up to but not including 1.
double Bot::Uniform() {
    return static_cast<double>(Random() >> 11) * 0x1.0p-53;
}

double Bot::NextPause() {
    // An attentive player: a look every 0.4 to 1.2 seconds.
    return 0.4 + 0.8 * Uniform();
}

Scene* Bot::scene() const {
    return host_.engine().scene();
}

GameObject* Bot::Find(const std::string& path) const {
    Scene* s = scene();
    return s ? s->Find(path) : nullptr;
}

bool Bot::Shown(const std::string& path) const {
    GameObject* o = Find(path);
    return o && o->activeInHierarchy();
}

// True means the tap was handed to the finger, not that the game reacted. Callers put it last in
// their conditions, so a missing or inactive control lets them fall through to the next option.
bool Bot::Tap(const std::string& path) {
    GameObject* o = Find(path);
    if (!o || !o->activeInHierarchy()) return false;
    finger_.Tap(o->WorldRect().Centre());
    return true;
}

bool Bot::DragTo(int slot, const std::string& to) {
    GameObject* from = Find(SlotPath(slot));
    GameObject* target = Find(to);
    if (!from || !target) return false;
    finger_.Drag(from->WorldRect().Centre(), target->WorldRect().Centre());
    return true;
}

// The balance is stored as text; text that does not parse counts as 0.
std::int64_t Bot::Money() const {
    std::int64_t m = 0;
    return ParseInt64(host_.prefs().GetString("Money"), m) ? m : 0;
}

std::vector<std::string> Bot::TakeUpgrades() {
    std::vector<std::string> out;
    out.swap(doneUpgrades_);
    return out;
}

// Rebuilds the snapshot from nothing on each look, including the board pointer, so no cell or
// pointer from an earlier scene is used in a decision.
void Bot::Look() {
    PrefStore& p = host_.prefs();
    Scene* s = scene();
    board_ = s ? s->FindComponent<Inventory>() : nullptr;
    cells_.clear();
    freeSlots_ = 0;
    runners_ = 0;
    capacity_ = p.GetInt("SlotNumber");
    income_ = 0.0;
    // Without a board the counts stay at 0, while alive_ keeps the answer of the last look that
    // had one.
    if (!board_) return;
    for (std::size_t i = 0; i < board_->items.size(); ++i) {
        Cell c;
        if (!board_->items[i].empty()) c.kind = board_->items[i].itemId;
        // A locked cell belongs to a runner out on the lane. It still holds its kind, so it does
        // not count as free.
        c.locked = p.GetInt("Locker" + FormatInt(static_cast<std::int64_t>(i))) == 1;
        if (c.kind == 0) ++freeSlots_;
        cells_.push_back(c);
    }
    // The board refuses purchases by its own count, which can differ from what shows.
    if (p.GetInt("SlotFull") == 1) freeSlots_ = 0;
    if (board_->run) {
        runners_ = board_->run->slotRunNumber;
        income_ = board_->run->total;
    }

    // Money is possible when a runner earns or an earning item could go onto the lane; a merge
    // when two items of a merging kind lie on the board (running or not), or a gift waits.
    bool money = income_ > 0.0;
    bool merge = false;
    for (std::size_t i = 0; i < cells_.size(); ++i) {
        const Cell& c = cells_[i];
        if (c.kind == 0) continue;
        // Gift boxes count as a possible merge because opening one is progress too.
        if (board_->s && (c.kind == board_->s->totalItem || c.kind == board_->s->videoGiftNumber))
            merge = true;
        if (!c.locked && runners_ < capacity_ && board_->run && board_->run->itemV &&
            board_->run->itemDB) {
            // The kind indexes two separate tables, so it is checked against both sizes; an item
            // needs a positive value and a positive speed to earn.
            const auto k = static_cast<std::size_t>(c.kind);
            const auto& e = board_->run->itemV->values;
            const auto& v = board_->run->itemDB->speed;
            if (k < e.size() && k < v.size() && e[k] > 0 && v[k] > 0.0f) money = true;
        }
        if (!board_->Merges(c.kind)) continue;
        // Locked cells are included on purpose: Board can call a runner back to complete the pair.
        for (std::size_t j = i + 1; j < cells_.size(); ++j)
            if (cells_[j].kind == c.kind) merge = true;
    }
    alive_ = money || merge;
}

// Compares the store with the counters saved on the previous look. Each pending upgrade gets this
// one comparison and is then forgotten, whatever the outcome.
void Bot::Watch() {
    PrefStore& p = host_.prefs();
    Watched now{p.GetInt("Background"), p.GetInt("Finish"), p.GetInt("activeSlot"),
                p.GetInt("SlotNumber"), p.GetInt("level")};
    // When the level has changed since the last look, only "Line" can still be confirmed. The
    // other counters are not compared across levels, and no upgrade is marked useless on such a
    // look.
    const bool levelled = now.level != watched_.level;
    for (const Pending& pending : pendingUpgrades_) {
        const std::string& name = pending.name;
        bool seen = false;
        if (name == "Line") seen = now.finish > watched_.finish;
        if (!levelled) {
            if (name == "Backgrounds") seen = now.background > watched_.background;
            if (name == "Slot") seen = now.activeSlot > watched_.activeSlot;
            if (name == "RunItemLimit") seen = now.slotNumber > watched_.slotNumber;
        }
        if (seen)
            doneUpgrades_.push_back(name);
        else if (!levelled && Money() <= pending.moneyBefore - pending.price) {
            useless_.insert(name);
            doneUpgrades_.push_back(name + std::string(kNoEffect));
        }
    }
    pendingUpgrades_.clear();
    // Saved on every look, even with nothing pending, so the next comparison starts from the state
    // seen just before the tap.
    watched_ = now;
}

// Look comes first because the rest depends on its snapshot, and Watch runs before any new gesture
// so that a purchase is judged before another one is started. Idle from Overlays means nothing
// covers the board.
Bot::Decision Bot::Think(double now, double clock) {
    clock_ = clock;
    Look();
    Watch();
    if (!board_) return {Act::Wait, "no board"};
    if (Decision d = Overlays(now); d.act != Act::Idle) return d;
    if (board_->draggedItemBool) return {Act::Wait, "an item is carried"};
    if (host_.prefs().GetInt("itemMerge") == 1) return {Act::Wait, "new kind"};
    if (Shown("Shop")) return InShop();
    // A target survives only while the shop shows. The pause in OpenShopFor gives the shop time to
    // appear before the next look would drop the errand here.
    target_ = {};
    return Board();
}

// Two clocks are at work: `now`, the time played, measures patience with the guide, and clock_
// feeds the video budget. In the gift panels the video is tried first and closing is the fallback.
Bot::Decision Bot::Overlays(double now) {
    PrefStore& p = host_.prefs();
    if (Shown("Loading/LoadingCover") || Shown("Loading/CoverFade")) return {Act::Wait, "loading"};
    if (Shown("LevelUp") && Tap("LevelUp/Card/Continue")) return {Act::Dismiss, "level up"};
    if (Shown("NewItemMerge")) return {Act::Wait, "new kind"};
    if (Shown("OfflineGift")) {
        if (options_.watchOfflineGift && MayWatch(clock_) && Tap("OfflineGift/Card/Watch")) {
            NoteVideo(clock_, "offline gift");
            return {Act::Advert, "offline gift"};
        }
        if (Tap("OfflineGift/Card/Close")) return {Act::Dismiss, "offline gift"};
    }
    if (Shown("AirGiftMenu")) {
        if (MayWatch(clock_) && p.GetInt("airGift") == 1 && Tap("AirGiftMenu/Card/Watch")) {
            NoteVideo(clock_, "double earnings");
            return {Act::Advert, "double earnings"};
        }
        if (Tap("AirGiftMenu/Card/Close")) return {Act::Dismiss, "air gift menu"};
    }
    const bool guided = p.GetInt("Tutorial") != 1;
    // Tried before the guide's own panels, so a skipping player leaves at the first chance; if the
    // skip control cannot be tapped, the guide is followed as usual.
    if (guided && (skipTutorial_ || now > kGuidePatience) && Tap("SkipTutorial"))
        return {Act::Guide, "skip"};
    for (int i = 0; i < 6; ++i) {
        const std::string panel = "Tutorial/CaveMan " + FormatInt(i);
        if (Shown(panel) && Tap(panel + "/Ok")) return {Act::Guide, "guide " + FormatInt(i)};
    }
    if (Shown("Tutorial/Step 6") && Tap("Tutorial/Step 6/Try")) return {Act::Guide, "free x2"};
    return {Act::Idle, ""};
}

// The highest product open for buying, or 0 when there is none. An "UpgradeLevel" of 10 gives 7,
// cut to 5 if the database has 6 products; a level of 3 gives 0.
int Bot::BestProduct() const {
    const int u = host_.prefs().GetInt("UpgradeLevel");
    int best = u - 3;  // a tile opens once its kind is below "UpgradeLevel" - 2
    if (board_ && board_->database) best = std::min(best, board_->database->products - 1);
    return best >= 1 ? best : 0;
}

// The price a product's tile shows, worked out from what the store keeps, as the tile does.
std::int64_t Bot::ProductPrice(int kind) const {
    // An unknown product costs the largest possible amount, so callers comparing it with the money
    // leave it alone without a separate check.
    if (!board_ || !board_->database) return std::numeric_limits<std::int64_t>::max();
    const auto& items = board_->database->items;
    if (kind < 1 || static_cast<std::size_t>(kind) >= items.size() || items[kind].empty())
        return std::numeric_limits<std::int64_t>::max();
    const Item& item = items[static_cast<std::size_t>(kind)];
    PrefStore& p = host_.prefs();
    const std::int64_t c = item.itemExp;
    const std::int64_t s = p.GetInt(*item.itemName);
    const std::int64_t n = p.GetInt(*item.itemName + "BuyNumber");
    if (s <= 0) return c;
    if (c < kLargePrice) return s;
    if (n < 1) return c;
    // Each purchase after the first adds 20% of the catalogue price: at 200,000,000 with a count
    // of 3, a hundredth is 2,000,000, times 40 is 80,000,000, so the price is 280,000,000. A count
    // of 1 adds nothing.
    return SaturatingAdd(c, (c / 100) * (20 * n - 20));
}

// An upgrade is charged its catalogue price, and only while the money also covers what the
// store keeps under its name.
std::int64_t Bot::UpgradePrice(int kind) const {
    if (!board_ || !board_->database || kind < 1 ||
        static_cast<std::size_t>(kind) >= board_->database->items.size())
        return std::numeric_limits<std::int64_t>::max();
    const Item& item = board_->database->items[static_cast<std::size_t>(kind)];
    if (item.empty()) return std::numeric_limits<std::int64_t>::max();
    return std::max<std::int64_t>(item.itemExp, host_.prefs().GetInt(*item.itemName));
}

// The search starts at 1 because 0 stands for "not found", which callers test with kind > 0.
int Bot::UpgradeKind(const std::string& name) const {
    if (!board_ || !board_->database) return 0;
    const auto& items = board_->database->items;
    for (std::size_t k = 1; k < items.size(); ++k)
        if (!items[k].empty() && *items[k].itemName == name) return static_cast<int>(k);
    return 0;
}

bool Bot::UpgradeEligible(const std::string& name) const {
    PrefStore& p = host_.prefs();
    if (useless_.count(name)) return false;
    if (name == "Slot") return p.GetInt("activeSlot") < 14;
    if (name == "RunItemLimit") return p.GetInt("SlotNumber") <= 14;
    // With a "LineLength" of 10, the last purchase is made at a "Finish" of 8; at 9 the upgrade is
    // no longer wanted.
    if (name == "Line") return p.GetInt("Finish") < p.GetInt("LineLength") - 1;
    if (name == "Backgrounds") {
        Scene* s = scene();
        auto* shop = s ? s->FindComponent<ShopController>() : nullptr;
        // A look is worth buying only while at least one of the shop's backgrounds is still
        // inactive.
        return shop && p.GetInt("Background") < static_cast<int>(shop->Background.size()) &&
               std::any_of(shop->Background.begin(), shop->Background.end(),
                           [](const GameObject* look) { return look && !look->activeSelf(); });
    }
    return false;
}

// The target is set only once the button was really tapped, so a failed opening leaves no errand
// behind.
bool Bot::OpenShopFor(Target t) {
    if (!Tap("BottomBar/ShopButton")) return false;
    finger_.Wait(kSlideFrames);
    target_ = t;
    target_.active = true;
    return true;
}

// Runs from the most to the least urgent act and returns at the first gesture that goes through.
// During the guide, `step` narrows this to one kind of act: 1 buys, 2 merges, 3 sends, 4 opens a
// gift and 5 calls a runner back.
Bot::Decision Bot::Board() {
    PrefStore& p = host_.prefs();
    const Constants* k = board_->s;
    const int gift = k ? k->totalItem : 0;
    const int videoGift = k ? k->videoGiftNumber : 0;

    // While the guide shows an instruction, a player does what it says.
    int step = 0;
    if (p.GetInt("Tutorial") != 1)
        for (int i = 1; i <= 5 && step == 0; ++i)
            if (Shown("Tutorial/Step " + FormatInt(i))) step = i;
    const bool any = step == 0;

    // A gift opens at a touch.
    if (any || step == 4)
        for (std::size_t i = 0; i < cells_.size(); ++i)
            if (!cells_[i].locked && (cells_[i].kind == gift || cells_[i].kind == videoGift) &&
                Tap(SlotPath(static_cast<int>(i))))
                return {Act::Gift, FormatInt(cells_[i].kind)};

    if (any && MayWatch(clock_)) {
        if (p.GetInt("x2Speed") != 1 && Tap("DoubleSpeed")) {
            NoteVideo(clock_, "double speed");
            return {Act::Advert, "double speed"};
        }
        // No video is noted here, because this tap opens a menu; Overlays counts the video when
        // its watch button is tapped.
        if (p.GetInt("airGift") == 1 && Tap("AirGift")) return {Act::Advert, "air gift menu"};
    }
    if (any && options_.freeItem) {
        const int free = p.GetInt("UpgradeLevel") - 3;
        // The fourth value of the target marks the errand as a free item, which makes InShop tap
        // the tile's "Ads" button instead of buying.
        if (p.GetInt("ButtonAds") == 1 && free >= 1 && freeSlots_ > 0 &&
            OpenShopFor({true, false, free, true, 0}))
            return {Act::FreeItem, "free item " + FormatInt(free)};
    }

    // Merges, the highest kind first: free pairs, then a runner called back to meet its twin.
    if (any || step == 2 || step == 5) {
        // The first pass takes pairs lying free, the second pairs with at least one runner. A free
        // pair of a low kind therefore goes before a higher pair that needs a recall.
        for (int pass = 0; pass < 2; ++pass) {
            int bestKind = 0, from = -1, onto = -1, runner = -1;
            for (std::size_t i = 0; i < cells_.size(); ++i) {
                const Cell& a = cells_[i];
                // Starting from a best kind of 0, this also skips empty cells. With kinds 3, 5, 3,
                // 5 the pair of 3s is found first and then replaced by the 5s, so slot 3 is
                // dragged onto slot 1.
                if (a.kind <= bestKind || !board_->Merges(a.kind)) continue;
                for (std::size_t j = i + 1; j < cells_.size(); ++j) {
                    const Cell& b = cells_[j];
                    if (b.kind != a.kind) continue;
                    if (pass == 0 && !a.locked && !b.locked) {
                        bestKind = a.kind, from = static_cast<int>(j), onto = static_cast<int>(i);
                        break;
                    }
                    if (pass == 1 && (a.locked || b.locked)) {
                        // If both are running, the one at i is called back now and its twin on a
                        // later look, when it is the only locked one left. Merges come before the
                        // lane, which keeps a recalled item from being sent straight out again.
                        bestKind = a.kind, runner = static_cast<int>(a.locked ? i : j);
                        break;
                    }
                }
            }
            if (pass == 0 && from >= 0 && (any || step == 2) && DragTo(from, SlotPath(onto)))
                return {Act::Merge, FormatInt(bestKind)};
            if (pass == 1 && runner >= 0 && (any || step == 5) && Tap(SlotPath(runner) + "/Locked"))
                return {Act::Recall, "for a merge of " + FormatInt(bestKind)};
        }
    }

    // A full board with nothing to merge: the weakest item makes room when a better kind is
    // affordable (a runner is called back first), and junk (kinds that neither run nor merge)
    // always does.
    if (any && freeSlots_ == 0) {
        const int top = BestProduct();
        int junk = -1;
        bool useless = false;
        for (std::size_t i = 0; i < cells_.size() && !useless; ++i) {
            const Cell& c = cells_[i];
            if (c.kind < 1 || c.kind == gift || c.kind == videoGift) continue;
            // An item that neither merges nor tops its chain ends the search at once and goes
            // regardless of money. Otherwise the lowest kind below `top` is chosen: with kinds 4
            // and 6 and a best product of 7, the 4 goes once a 7 is affordable.
            useless = !board_->Merges(c.kind) && !board_->TopOfChain(c.kind);
            if (useless || (c.kind < top && (junk < 0 || c.kind < cells_[junk].kind)))
                junk = static_cast<int>(i);
        }
        if (junk >= 0 && (useless || Money() >= ProductPrice(top))) {
            const Cell& c = cells_[junk];
            if (c.locked && Tap(SlotPath(junk) + "/Locked"))
                return {Act::Recall, FormatInt(c.kind) + " to make room"};
            if (!c.locked && DragTo(junk, "BottomBar/Trash"))
                return {Act::Discard, FormatInt(c.kind)};
        }
    }

    // The lane: the best free item goes on; a weaker runner makes way for it.
    const Run* run = board_->run;
    int best = -1, weakest = -1;
    for (std::size_t i = 0; i < cells_.size(); ++i) {
        const Cell& c = cells_[i];
        if (c.kind < 1 || c.kind == gift || c.kind == videoGift) continue;
        const auto kind = static_cast<std::size_t>(c.kind);
        const bool earns = run && run->itemV && run->itemDB && kind < run->itemV->values.size() &&
                           kind < run->itemDB->speed.size() && run->itemV->values[kind] > 0 &&
                           run->itemDB->speed[kind] > 0.0f;
        // Items that earn nothing are neither sent out nor chosen as the runner to replace.
        if (!earns) continue;
        if (!c.locked && (best < 0 || c.kind > cells_[best].kind)) best = static_cast<int>(i);
        if (c.locked && (weakest < 0 || c.kind < cells_[weakest].kind))
            weakest = static_cast<int>(i);
    }
    if ((any || step == 3) && best >= 0 && runners_ < capacity_ && DragTo(best, "Track/RunLane"))
        return {Act::Send, FormatInt(cells_[best].kind)};
    // The comparison must stay strict: swapping equal kinds would call runners back and forth
    // without gain. The recall only frees the place; the better item is sent on a later look.
    if (any && best >= 0 && weakest >= 0 && runners_ >= capacity_ &&
        cells_[best].kind > cells_[weakest].kind && Tap(SlotPath(weakest) + "/Locked"))
        return {Act::Recall,
                FormatInt(cells_[weakest].kind) + " for " + FormatInt(cells_[best].kind)};

    if (any || step == 1)
        if (Decision d = Buying(); d.act != Act::Idle) return d;

    return {Act::Idle, ""};
}

// What to buy now, if anything: a helpful upgrade, then the best product, through quick buy
// when it offers the same kind or the shop has nothing better.
Bot::Decision Bot::Buying() {
    const std::int64_t money = Money();
    for (const char* name : kHelpfulUpgrades) {
        const int kind = UpgradeKind(name);
        if (kind > 0 && UpgradeEligible(name) && money >= UpgradePrice(kind) &&
            OpenShopFor({true, true, kind, false, 0}))
            return {Act::Shop, std::string("open for ") + name};
    }
    for (const char* name : kLookUpgrades) {
        const int kind = UpgradeKind(name);
        const std::int64_t price = UpgradePrice(kind);
        // Dividing the money rather than multiplying the price avoids overflow for an unknown
        // price. With 5,000 in hand, a look may cost at most 100.
        if (kind > 0 && UpgradeEligible(name) && price <= money / kLookShare &&
            OpenShopFor({true, true, kind, false, 0}))
            return {Act::Shop, std::string("open for ") + name};
    }
    // Upgrades take no slot, so they are considered before a full board ends the search.
    if (freeSlots_ <= 0) return {Act::Idle, ""};

    Scene* s = scene();
    auto* quick = s ? s->FindComponent<BuyFastItem>() : nullptr;
    int quickKind = 0;
    std::int64_t quickPrice = std::numeric_limits<std::int64_t>::max();
    // If the label does not parse, quickKind stays 0 and quick buy is ruled out below.
    if (quick && quick->shopslot && quick->buyFastItemText &&
        ParseInt64(quick->buyFastItemText->text, quickPrice))
        quickKind = quick->shopslot->slotSayi;
    const int best = BestProduct();
    // With a best product of 7, quick buy of a 7 is taken whenever it is affordable, a 6 only
    // while the shop's 7 is too dear, and a 5 is refused.
    if (quickKind >= 1 && quickKind >= best - 1 && money >= quickPrice &&
        (quickKind >= best || money < ProductPrice(best)) && Tap("QuickBuy"))
        return {Act::QuickBuy, FormatInt(quickKind)};
    if (best >= 1 && money >= ProductPrice(best) && OpenShopFor({true, false, best, false, 0}))
        return {Act::Shop, "open for " + FormatInt(best)};
    return {Act::Idle, ""};
}

// Takes one step of the errand per look: choose a target, switch the tab, slide the shelf, then
// tap the tile. State that needs several looks is carried in target_.
Bot::Decision Bot::InShop() {
    auto close = [&](const std::string& why) {
        // Cleared before the tap, so if the button cannot be reached, the next look chooses afresh
        // instead of repeating the failed errand.
        target_ = {};
        if (!Tap("Shop/CloseButton")) return Decision{Act::Wait, "shop"};
        finger_.Wait(kSlideFrames);
        return Decision{Act::Shop, "close: " + why};
    };
    // Something else may still be worth buying while the shop is open.
    if (!target_.active) {
        const std::int64_t money = Money();
        const int best = BestProduct();
        for (const char* name : kHelpfulUpgrades) {
            const int kind = UpgradeKind(name);
            if (kind > 0 && UpgradeEligible(name) && money >= UpgradePrice(kind))
                target_ = {true, true, kind, false, 0};
        }
        // Products come second to an affordable upgrade and need a free slot.
        if (!target_.active && freeSlots_ > 0 && best >= 1 && money >= ProductPrice(best))
            target_ = {true, false, best, false, 0};
        if (!target_.active) return close("done");
    }
    // Looks spent waiting for a moving shelf count too; twelve are allowed and the thirteenth
    // closes the shop.
    if (++target_.looks > kShopLooks) return close("gave up");

    const std::string limit = target_.upgrades ? "Shop/ShopUpgradeLimit" : "Shop/ShopProductLimit";
    if (!Shown(limit)) {
        if (Tap(target_.upgrades ? "Shop/UpgradesTab" : "Shop/ProductsTab"))
            return {Act::Shop, "tab"};
        return close("no tab");
    }
    GameObject* view = Find(limit);
    auto* scroll = view ? view->GetComponent<ScrollView>() : nullptr;
    // Tile positions measured during a movement would be out of date by the time of the tap.
    if (scroll && scroll->moving()) return {Act::Wait, "shelf moving"};
    const std::string tile = std::string(target_.upgrades ? kUpgradeShelf : kProductShelf) +
                             "/Slot " + FormatInt(target_.kind);
    GameObject* t = Find(tile);
    if (!view || !t) return close("no tile");

    // Slide the shelf until the whole tile shows.
    const Rect v = view->WorldRect();
    const Rect r = t->WorldRect();
    if (r.x < v.x || r.x + r.w > v.x + v.w) {
        float dx = v.Centre().x - r.Centre().x;
        // One swipe covers at most 60% of the view, and later looks continue it. For a view from 0
        // to 400 and a tile centred at 750, dx is -550, cut to -240, so the finger moves from 320
        // to 80.
        dx = std::clamp(dx, -v.w * 0.6f, v.w * 0.6f);
        const Vec2 mid = v.Centre();
        finger_.Swipe(mid - Vec2{dx * 0.5f, 0.0f}, mid + Vec2{dx * 0.5f, 0.0f});
        return {Act::Shop, "slide"};
    }

    auto* offer = t->GetComponent<ShopSlot>();
    // The errand ends here whether or not the purchase succeeds; the copy serves this last step,
    // and the next look may pick another target while the shop stays open.
    const Target done = target_;
    target_ = {};
    if (done.advert) {
        if (Tap(tile + "/Ads")) return {Act::FreeItem, "free item " + FormatInt(done.kind)};
        return close("no free item");
    }
    // The tile's own label is the price a player reads.
    std::int64_t price = 0;
    if (!offer || !offer->itemExp || !ParseInt64(offer->itemExp->text, price))
        return close("no price");
    if (Money() < price || Shown(tile + "/Lock")) return close("cannot buy");
    if (!done.upgrades && freeSlots_ <= 0) return close("board full");
    if (!Tap(tile)) return close("no tile");
    // Only upgrades are followed up. The balance stored here has to be the one before the charge,
    // since Watch subtracts the price from it.
    if (done.upgrades && offer->item && !offer->item->empty())
        pendingUpgrades_.push_back({*offer->item->itemName, Money(), price});
    return {Act::Shop, "buy " + FormatInt(done.kind)};
}

}  // namespace qv
