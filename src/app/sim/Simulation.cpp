/*
 * Plays one whole game without a screen and records how it went. Run() drives a fixed loop: when
 * the finger is free and its pause is over the bot decides and queues a gesture, the finger hands
 * over one step, the engine runs a frame, and the saved keys are compared with their last known
 * values to find earnings, purchases, levels, kinds and videos. At intervals a sample is taken,
 * which also checks every amount against its limits. With sessions, the game is quit and restarted
 * from a temporary store while its clock jumps ahead. Play time `t` counts frames only; calendar
 * time includes the gaps.
 */
#include "app/sim/Simulation.h"

#include <stdlib.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <ostream>
#include <set>

#include "app/sim/Bot.h"
#include "app/sim/Finger.h"
#include "board/Inventory.h"
#include "income/Run.h"
#include "platform/DateTime.h"
#include "platform/GameHost.h"
#include "platform/GameObject.h"
#include "platform/NumberText.h"
#include "platform/PrefFormat.h"
#include "platform/PrefStore.h"
#include "platform/Resources.h"
#include "platform/Scene.h"
#include "platform/Text.h"
#include "platform/headless/HeadlessBackend.h"
#include "scenes/Install.h"
#include "shop/BuyFastItem.h"
#include "shop/ShopSlot.h"
#include "state/ItemDataBase.h"

namespace qv {

namespace {

// Also the value of a saturated amount, so the checks treat reaching it as a failure.
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
// From this catalogue price on, AmountCheck works the price out from the purchase count.
constexpr std::int64_t kLargePrice = 100'000'000;

// Cuts to whole seconds and lets the hours run past 24: 99296.9 gives 27h34m56s.
std::string Clock(double seconds) {
    const auto s = static_cast<std::int64_t>(seconds);
    return FormatInt(s / 3600) + "h" + FormatInt(s / 60 % 60) + "m" + FormatInt(s % 60) + "s";
}

// Every amount the game keeps or shows as a 64-bit number, and the 32-bit keys behind the
// prices, checked against their limits. A saturated amount (the 64-bit maximum) counts as out.
class AmountCheck {
  public:
    // Called with every sample. The time and the list are kept in members so that Report() can use
    // them; the list belongs to the caller.
    void Run(GameHost& host, double t, std::vector<std::string>& problems) {
        t_ = t;
        problems_ = &problems;
        PrefStore& p = host.prefs();
        Scene* scene = host.engine().scene();
        if (!scene) return;

        std::int64_t money = 0;
        if (!ParseInt64(p.GetString("Money"), money))
            Report("money is not a 64-bit number");
        else if (money < 0 || money == kMax)
            Report("money left 64 bits: " + FormatInt(money));

        const auto* board = scene->FindComponent<Inventory>();
        if (board && board->run) {
            // Double speed and double earnings can together multiply the income by 4, so that
            // product is tested. 9.2e18 lies just under the 64-bit maximum of about 9.223e18.
            const double total = board->run->total;
            // Taking a runner off subtracts what adding it added, so rounding may leave a
            // hair below zero on an empty lane.
            if (!std::isfinite(total) || total < -1e-6 || total * 4.0 >= 9.2e18)
                Report("the lane's income is out of range: " + std::to_string(total));
        }

        // Prices as the tiles work them out from the store, for every product kind.
        const auto* db = scene->FindComponent<ItemDataBase>();
        if (db)
            for (std::size_t k = 1; k < db->items.size(); ++k) {
                const Item& item = db->items[k];
                if (item.empty()) continue;
                // Stored as 32-bit numbers and widened here. One that grew past its range shows as
                // negative, which is what the two tests look for.
                const std::int64_t s = p.GetInt(*item.itemName);
                const std::int64_t n = p.GetInt(*item.itemName + "BuyNumber");
                if (s < 0) Report("the stored price of " + *item.itemName + " left 32 bits");
                if (n < 0) Report("the purchase count of " + *item.itemName + " left 32 bits");
                const std::int64_t c = item.itemExp;
                // The price is the catalogue price plus a hundredth of it times 20 (n - 1). For c
                // = 100,000,000 and n = 3 the step is 1,000,000 * 40 = 40,000,000 and the price
                // 140,000,000. Cheaper kinds get only the two sign tests above.
                if (s >= 1 && c >= kLargePrice && n >= 1) {
                    std::int64_t step = 0, price = 0;
                    // The builtins report an overflow instead of running into undefined behaviour,
                    // so the check itself stays valid for amounts that are out of range.
                    if (__builtin_mul_overflow(c / 100, 20 * n - 20, &step) ||
                        __builtin_add_overflow(c, step, &price) || price == kMax)
                        Report("the price of " + *item.itemName + " left 64 bits");
                }
            }
        // And as the labels show them: whatever a tile or quick buy shows is a whole number.
        for (Component* c : scene->components()) {
            // The scene lists components of every type, so the cast picks out the shop tiles. A
            // tile with no label or an empty one shows no price and is passed over.
            const auto* tile = dynamic_cast<const ShopSlot*>(c);
            if (!tile || !tile->itemExp || tile->itemExp->text.empty()) continue;
            std::int64_t shown = 0;
            if (!ParseInt64(tile->itemExp->text, shown) || shown < 0 || shown == kMax)
                Report("a shop tile shows " + tile->itemExp->text);
        }
        if (const auto* quick = scene->FindComponent<BuyFastItem>();
            quick && quick->buyFastItemText) {
            std::int64_t shown = 0;
            if (!ParseInt64(quick->buyFastItemText->text, shown) || shown < 0 || shown == kMax)
                Report("quick buy shows " + quick->buyFastItemText->text);
        }
    }

  private:
    void Report(const std::string& what) {
        // The text is compared without its time, so a lasting problem is listed once, at the
        // moment it was first seen. Messages that carry a changing amount count as new ones.
        if (seen_.insert(what).second) problems_->push_back(Clock(t_) + ": " + what);
    }
    double t_ = 0.0;
    std::vector<std::string>* problems_ = nullptr;
    // Lives as long as the checker, so a problem is not listed again after a restart between
    // sessions.
    std::set<std::string> seen_;
};

// Items that neither merge nor top a chain are left out, so a high id among them cannot raise the
// result. An empty board gives 0.
int BestChainKind(const Inventory& board) {
    int best = 0;
    for (const Item& item : board.items)
        if (!item.empty() && (board.Merges(item.itemId) || board.TopOfChain(item.itemId)))
            best = std::max(best, item.itemId);
    return best;
}

}  // namespace

Simulation::Simulation(Options options) : options_(options) {}

namespace {

// A store file of its own for a run that quits and starts again, removed with the run.
class TempStore {
  public:
    TempStore() {
        // In memory where the system offers it: the game saves about once a second.
        std::error_code ec;
        const std::filesystem::path shm = "/dev/shm";
        // A TMPDIR set by the user wins over shared memory, because temp_directory_path() honours
        // it. The error code keeps the directory test from throwing where there is no such folder.
        const auto base = std::getenv("TMPDIR") == nullptr && std::filesystem::is_directory(shm, ec)
                              ? shm
                              : std::filesystem::temp_directory_path();
        std::string pattern = (base / "quorvane-sim-XXXXXX").string();
        // mkdtemp replaces the six X's in place with a unique name and creates the folder. If that
        // fails `dir_` stays empty, and File() passes this on as an empty path.
        if (mkdtemp(pattern.data())) dir_ = pattern;
    }
    ~TempStore() {
        // A destructor must not throw, so a failed removal is ignored.
        std::error_code ec;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    }
    // A copy would delete the folder while the first object still used it.
    TempStore(const TempStore&) = delete;
    TempStore& operator=(const TempStore&) = delete;
    std::string File() const { return dir_.empty() ? std::string() : dir_ + "/profile.prefs"; }

  private:
    std::string dir_;
};

// The process's resident memory, from /proc (0 where there is none).
long ResidentKiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    if (!(statm >> pages >> resident)) return 0;
    // The kernel counts in pages: with pages of 4096 bytes, 500 of them are 500 * 4 = 2000 KiB.
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

constexpr DateTime kFirstMorning{2026, 1, 1, 8, 0, 0, 0.0};
constexpr double kWakingDay = 16.0 * 3600.0;  // sessions fall between 08:00 and 24:00

// Seconds from the first morning to the start of session n (0: the first): the day, then the
// session's place in it.
double SessionStart(int n, int perDay) {
    // The first division is between integers and gives the day. With 6 a day the sessions lie
    // 57600 / 6 = 9600 s apart, so n = 7 starts at 86400 + 9600 = 96000 s, or 10:40 on the second
    // day. `perDay` must be at least 1.
    return (n / perDay) * 86400.0 + (n % perDay) * (kWakingDay / perDay);
}

}  // namespace

Simulation::Result Simulation::Run() {
    Result r;
    r.options = options_;
    const auto wallStart = std::chrono::steady_clock::now();
    const bool sessions = options_.sessionMinutes > 0.0;
    const double sessionSeconds = options_.sessionMinutes * 60.0;
    const int perDay = std::max(1, options_.sessionsPerDay);
    // Declared before the host, so it is destroyed after it and the folder outlasts the game that
    // saves there.
    TempStore store;
    if (sessions && store.File().empty()) {
        r.problems.push_back("no folder for the saved game between sessions");
        return r;
    }

    // Also declared ahead of the host, which is built from its services.
    HeadlessBackend backend;
    GameHost::Options hostOptions;
    if (sessions) hostOptions.storePath = store.File();
    GameHost host(hostOptions, backend.services(), [&](GameHost& h) {
        InstallQuorvane(h);
        if (options_.content) options_.content(h.resources());
    });
    backend.Attach(host);
    host.log().SetEcho(false);
    // A fixed start makes session times repeatable. It has to be set before `firstStart` is read,
    // since all calendar times count from there.
    if (sessions) host.device().SetClock(kFirstMorning);
    const DateTime firstStart = host.device().Now();
    r.dayStart = firstStart.hour * 3600.0 + firstStart.minute * 60.0 + firstStart.second;
    if (!host.Start("game")) {
        r.problems.push_back("the game scene does not start");
        return r;
    }
    Finger finger;
    Bot::Options botOptions{options_.ads, options_.seed};
    botOptions.adsPerHour = options_.adsPerHour;
    botOptions.watchOfflineGift = options_.watchOfflineGift;
    botOptions.freeItem = options_.freeItem;
    Bot bot(host, finger, botOptions);
    r.skippedTutorial = bot.skipsTutorial();
    // A pointer and not a reference, because nextSession() fetches the store again after a
    // restart.
    PrefStore* p = &host.prefs();
    AmountCheck amounts;
    std::map<std::string, int> acts;

    const double horizon = options_.hours * 3600.0;
    const double dt = options_.dt;
    double t = 0.0;
    double nextThink = 0.5, lastThink = 0.0, nextSample = 0.0, lastSampleT = 0.0;
    // Whether the last look found nothing to do. Idle time is booked afterwards, once it is known
    // how long that lasted.
    bool lastIdle = false;
    double idleSince = 0.0;  // the start of the current run of idle looks
    // Play time at which the bot was first found stuck; negative while it is not.
    double deadSince = -1.0;
    bool deadReported = false;
    double earnedWindow = 0.0, earnedTotal = 0.0;
    double sessionStart = 0.0;  // play time at the start of this session
    int session = 0;            // sessions started before this one
    bool offlineShown = false;
    auto calendar = [&] { return host.device().Now().SecondsSince(firstStart); };
    auto event = [&](std::string what, std::string detail) {
        r.events.push_back({t, std::move(what), std::move(detail), calendar()});
    };
    // The first frame writes a fresh game's level 1.
    host.Frame(options_.dt);
    ++r.frames;
    t = dt;
    // Read after the first frame, so the opening level and money are the baseline and do not count
    // as a level-up or as earnings.
    int level = p->GetInt("level"), kind = 1, ads = 0, upgradesBought = 0;
    std::string moneyText;
    std::int64_t money = 0;
    ParseInt64(p->GetString("Money"), money);
    event("kind", "1");
    if (sessions) event("session", "1");

    auto sample = [&] {
        Sample s;
        s.t = t;
        s.money = money;
        s.level = level;
        s.bestKind = kind;
        s.idle = r.idle + (lastIdle ? t - lastThink : 0.0);
        s.capacity = p->GetInt("SlotNumber");
        s.slots = p->GetInt("activeSlot") + 1;
        Scene* scene = host.engine().scene();
        const auto* board = scene ? scene->FindComponent<Inventory>() : nullptr;
        if (board && board->run) {
            // Each bonus doubles the lane's pay on its own, so both together give 4.
            const int mult =
                (p->GetInt("x2Speed") == 1 ? 2 : 1) * (p->GetInt("airGift") == 2 ? 2 : 1);
            s.incomeShown = board->run->total * mult;
            s.runners = board->run->slotRunNumber;
        }
        s.earnedTotal = earnedTotal;
        // Average income since the previous sample: 600 earned in 60 s gives 10. Two samples at
        // the same moment, as can happen at the end of a run, would divide by zero.
        s.earned = t > lastSampleT ? earnedWindow / (t - lastSampleT) : 0.0;
        earnedWindow = 0.0;
        lastSampleT = t;
        r.samples.push_back(s);
        amounts.Run(host, t, r.problems);
    };
    // Quits as a player closes the game, lets the clock run to the next session's start and
    // starts the game again from its saved store.
    auto nextSession = [&] {
        // The idle stretch ends with the session, so the time away from the game is not counted as
        // idle.
        if (lastIdle) r.idle += t - lastThink;
        lastIdle = false;
        // The order matters: the game has to be closed while the clock moves, so that it finds the
        // gap when it starts. Steps left in the finger are dropped, or they would land in the new
        // scene.
        host.Quit();
        ++session;
        const double next = SessionStart(session, perDay);
        // Sessions longer than their spacing would ask for a negative wait. With 48 a day they
        // start 1200 s apart, so after one of 30 minutes the next begins at once.
        host.device().Advance(std::max(0.0, next - calendar()));
        finger.Clear();
        if (!host.Start("game")) {
            r.problems.push_back(Clock(t) + ": the game does not start again");
            return false;
        }
        p = &host.prefs();
        bot.Restarted();
        ++r.sessions;
        sessionStart = t;
        nextThink = t + 0.5;
        offlineShown = false;
        // Taken over afresh, so the comparison in the main loop sees only changes made during this
        // session.
        ads = p->GetInt("TotalAdsNumber");
        event("session", FormatInt(session + 1));
        sample();  // the game as it starts again: the lane empty
        return true;
    };
    // What hours of play could grow without bound, once an hour.
    double nextWatch = 0.0;
    auto wallMark = std::chrono::steady_clock::now();
    std::uint64_t framesMark = r.frames;
    auto watch = [&] {
        const auto now = std::chrono::steady_clock::now();
        const auto entries = p->Snapshot();
        // Wall time since the last line divided by the frames run in it, so it covers the bot and
        // the checks as well as the engine. The time is taken before the store is copied and
        // written out, which keeps that cost out of this figure.
        const double frameMs =
            r.frames > framesMark
                ? std::chrono::duration<double, std::milli>(now - wallMark).count() /
                      static_cast<double>(r.frames - framesMark)
                : 0.0;
        *options_.watch << "watch " << Clock(t) << " level " << level << " money " << money
                        << " keys " << entries.size() << " saved "
                        << PrefFormat::Write(entries).size() << " B rss " << ResidentKiB()
                        << " KiB frame " << frameMs << " ms\n";
        wallMark = now;
        framesMark = r.frames;
    };
    // A reached level ends any run. After that, days count on the calendar and hours in play time;
    // with days given, the hours are not looked at.
    auto done = [&] {
        if (options_.stopAtLevel > 0 && level >= options_.stopAtLevel) return true;
        if (sessions && options_.days > 0.0) return calendar() >= options_.days * 86400.0;
        return t >= horizon;
    };

    while (!done()) {
        // Measured in play time. In the test below, one day of 6 sessions ends after the sixth,
        // because a seventh would start at 86400 s, exactly the limit.
        if (sessions && t - sessionStart >= sessionSeconds) {
            // The last session of the stretch ends the run with the game as it was left.
            if (options_.days > 0.0 && SessionStart(session + 1, perDay) >= options_.days * 86400.0)
                break;
            if (!nextSession()) break;
        }
        // A gesture is played to its end before the bot looks again. The pause is counted from the
        // look itself, so it runs while the finger moves.
        if (!finger.Busy() && t >= nextThink) {
            if (lastIdle) {
                r.idle += t - lastThink;
                // `idleSince` stays put over consecutive idle looks. For idle looks at 10 s and 12
                // s and a third look at 15 s, `idle` grows by 2 and then 3, while the longest
                // stretch becomes 5.
                r.longestIdle = std::max(r.longestIdle, t - idleSince);
            }
            const Bot::Decision d = bot.Think(t, calendar());
            if (d.act == Bot::Act::Idle && !lastIdle) idleSince = t;
            lastIdle = d.act == Bot::Act::Idle;
            lastThink = t;
            ++acts[Bot::ActName(d.act)];
            if (options_.trace)
                *options_.trace << Clock(t) << " " << Bot::ActName(d.act) << " " << d.detail
                                << "\n";
            // The finger was free before Think(), so being busy now means this decision queued a
            // gesture.
            if (finger.Busy()) ++r.gestures;
            for (const std::string& u : bot.TakeUpgrades()) {
                ++upgradesBought;
                event("upgrade", u);
            }
            // Double speed and double earnings show in the advert count; the welcome-back
            // video pays through the gift panel instead.
            for (const std::string& v : bot.TakeVideos())
                if (v == "offline gift") event("advert", v);
            // One look without a move may pass, for instance while money is on its way. Only a
            // state that lasts beyond `deadEndSeconds` is reported, once per run and dated from
            // its beginning.
            if (bot.Alive()) {
                deadSince = -1.0;
            } else if (deadSince < 0.0) {
                deadSince = t;
            } else if (!deadReported && t - deadSince > options_.deadEndSeconds) {
                deadReported = true;
                r.problems.push_back(Clock(deadSince) +
                                     ": dead end: no money and no merge possible");
            }
            nextThink = t + bot.NextPause();
        }
        // Before the frame, so that the frame about to run handles the touch.
        finger.BeforeFrame(host.engine(), dt);
        // Kept from before the frame, to tell a bonus that starts in it from one already running.
        const int x2Before = p->GetInt("x2Speed"), airBefore = p->GetInt("airGift");
        host.Frame(options_.dt);
        ++r.frames;
        // Computed from the frame count, since adding `dt` millions of times would pile up
        // rounding errors.
        t = static_cast<double>(r.frames) * dt;

        // What a player would notice frame by frame: money, levels, new kinds, rewards.
        p->GetStringInto("Money", moneyText);
        std::int64_t m = 0;
        // Only the net change of a frame is visible: pay and a purchase in the same frame partly
        // cancel out. Text that does not parse leaves the last known amount in place.
        if (ParseInt64(moneyText, m)) {
            if (m > money) {
                earnedWindow += static_cast<double>(m - money);
                earnedTotal += static_cast<double>(m - money);
            } else if (m < money) {
                // Only a purchase takes money.
                const auto hour = static_cast<std::size_t>(t / 3600.0);
                // Grows the list up to the current hour and fills hours without purchases with 0.
                // At t = 7300 the hour is 2, so the list needs 3 entries.
                if (r.purchasesByHour.size() <= hour) r.purchasesByHour.resize(hour + 1, 0);
                ++r.purchasesByHour[hour];
            }
            money = m;
        }
        if (const int l = p->GetInt("level"); l != level) {
            level = l;
            event("level", FormatInt(l));
            if (r.firstLevelUp < 0.0) r.firstLevelUp = t;
        }
        // The key is one below the kind it stands for. `kind` only rises, and skipped kinds get an
        // event too: from 3 to 5 logs 4 and 5.
        if (const int k = p->GetInt("ItemLevel") + 1; k > kind && k > 1) {
            // A merge of kind k - 1 made kind k, and maybe more kinds in between showed before.
            for (int n = kind + 1; n <= k; ++n) event("kind", FormatInt(n));
            kind = k;
        }
        if (const int a = p->GetInt("TotalAdsNumber"); a != ads) {
            ads = a;
            // The counter tells that something was claimed, and the flag that switched on in this
            // frame tells what. With neither switching on, it is logged as the free item.
            const bool speed = p->GetInt("x2Speed") == 1 && x2Before != 1;
            const bool earnings = p->GetInt("airGift") == 2 && airBefore != 2;
            if (speed || earnings)
                event("advert", speed ? "double speed" : "double earnings");
            else
                event("free item", "");
        }
        // Logged at most once per session; nextSession() clears the mark.
        if (Scene* scene = host.engine().scene(); scene && !offlineShown) {
            if (GameObject* gift = scene->Find("OfflineGift"); gift && gift->activeSelf()) {
                offlineShown = true;
                event("offline gift", p->GetString("GiftMoney"));
            }
        }
        if (t >= nextSample) {
            if (Scene* scene = host.engine().scene())
                if (const auto* board = scene->FindComponent<Inventory>()) {
                    // Finds kinds that reached the board without raising the key read above. The
                    // board is searched only at sample times, so such an event can come up to one
                    // sample interval late.
                    const int b = BestChainKind(*board);
                    for (int n = kind + 1; n <= b; ++n) event("kind", FormatInt(n));
                    kind = std::max(kind, b);
                }
            sample();
            // Adds to the planned time and not to `t`, so a late frame does not shift the samples
            // after it.
            nextSample += options_.sampleSeconds;
        }
        if (options_.watch && t >= nextWatch) {
            watch();
            nextWatch += 3600.0;
        }
        if (options_.stopAtFirstLevelUp && r.firstLevelUp >= 0.0) break;
    }
    if (options_.watch) watch();
    if (lastIdle) r.idle += t - lastThink;
    sample();
    // Needs the scene and store of the running game, so it comes before the final Quit(). A run
    // already past the headroom horizon gets zero seconds more.
    r.headroom = Headroom::From(host, std::max(0.0, options_.headroomHours * 3600.0 - t));
    r.seconds = t;
    r.calendar = calendar();
    for (const auto& [name, n] : acts) r.acts.emplace_back(name, n);
    r.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    (void)upgradesBought;
    // Closes the game while its store folder still exists; the folder is removed when Run()
    // returns.
    if (sessions) host.Quit();
    return r;
}

}  // namespace qv
