/*
 * Turns finished simulation results into a report folder: two CSV files per run, five SVG charts
 * and a Markdown page that shows those charts. Write drives it all, calling SeriesCsv and
 * EventsCsv for each run, then Charts, then Markdown. Nothing is simulated here: the figures come
 * from each result's samples, events and counters, mostly through small lookups that match events
 * by their exact text. No state is kept between calls. Several tables and charts read the last
 * sample of a run, so a result needs at least one sample before it comes here.
 */
#include "app/sim/BalanceReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "app/sim/Bot.h"
#include "app/sim/SvgChart.h"

namespace qv {

namespace {

// Fixed-point text with the given number of decimals, rounded by printf. The buffer takes 63
// characters, and snprintf cuts a longer result there instead of writing past the end.
std::string Fixed(double v, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

// Large amounts the way a designer reads them: 1.23e9.
std::string Amount(double v) {
    char buf[64];
    // The magnitude decides, so negative amounts switch form at the same size. 999999 prints in
    // full, while 1234567 keeps three significant digits and prints as 1.23e+06.
    if (std::fabs(v) < 1e6)
        std::snprintf(buf, sizeof buf, "%.0f", v);
    else
        std::snprintf(buf, sizeof buf, "%.3g", v);
    return buf;
}

// First time of each event detail of one kind ("level", "kind"), in order of appearance.
std::map<std::string, double> FirstTimes(const Simulation::Result& r, const std::string& what) {
    std::map<std::string, double> out;
    // emplace leaves an existing key alone, so a detail that comes up again keeps its earliest
    // time. The map sorts by text, which puts "10" before "2"; the tables therefore count through
    // the numbers and look each one up instead of walking the map.
    for (const auto& e : r.events)
        if (e.what == what) out.emplace(e.detail, e.t);
    return out;
}

// Upgrades as "Slot 1", "Slot 2", ... with the time of each purchase.
std::vector<std::pair<std::string, double>> Upgrades(const Simulation::Result& r) {
    std::map<std::string, int> counts;
    std::vector<std::pair<std::string, double>> out;
    for (const auto& e : r.events)
        if (e.what == "upgrade")
            out.emplace_back(e.detail + " " + std::to_string(++counts[e.detail]), e.t);
    return out;
}

// A table cell: the time on the clock, or a dash for something the run never reached.
std::string Cell(const std::map<std::string, double>& times, const std::string& key) {
    auto it = times.find(key);
    return it == times.end() ? "-" : BalanceReport::Clock(it->second);
}

// Counts the events where both texts match exactly; each comparison adds 0 or 1.
int Count(const Simulation::Result& r, const std::string& what, const std::string& detail) {
    int n = 0;
    for (const auto& e : r.events) n += e.what == what && e.detail == detail;
    return n;
}

// How often the bot did the named thing. A name without a counter gives 0, so an action that never
// happened still gets a figure in the table.
int Acts(const Simulation::Result& r, const std::string& name) {
    for (const auto& [n, count] : r.acts)
        if (n == name) return count;
    return 0;
}

// Tells a run split into daily sessions from one long sitting. Markdown uses it to choose the
// target rows, the run's description and the columns of the calendar table.
bool Sessions(const Simulation::Result& r) {
    return r.options.sessionMinutes > 0.0;
}

// Like Count, but takes in events of the kind whatever their detail.
int CountWhat(const Simulation::Result& r, const std::string& what) {
    int n = 0;
    for (const auto& e : r.events) n += e.what == what;
    return n;
}

}  // namespace

// Measures the gaps between the first times of neighbouring kinds. With kinds 1 to 4 made at 0,
// 100, 250 and 550 s the waits are 100, 150 and 300 s: the longest is 300 s, for kind 4. The
// growth is 300 / 150 = 2.0, also at kind 4, because the step from 100 to 150 s starts from a wait
// under two minutes and does not count.
BalanceReport::Waits BalanceReport::KindWaits(const Simulation::Result& r) {
    Waits w;
    // Keyed by number so that kind 10 follows kind 9, and emplace keeps the first time of each.
    // stoi throws on a detail that is no number, so "kind" events must carry plain numbers.
    std::map<int, double> at;
    for (const auto& e : r.events)
        if (e.what == "kind") at.emplace(std::stoi(e.detail), e.t);
    double before = -1.0;
    for (auto it = at.begin(); it != at.end(); ++it) {
        auto prev = it == at.begin() ? at.end() : std::prev(it);
        // A wait only means something between kinds n - 1 and n. At the first kind, or after a gap
        // such as 4 then 6, there is none, and resetting the wait before it stops a growth from
        // being worked out across the gap.
        if (prev == at.end() || prev->first != it->first - 1) {
            before = -1.0;
            continue;
        }
        const double wait = it->second - prev->second;
        // Replaces the longest wait and its kind and carries the growth figures over unchanged.
        // The strict comparison keeps the earlier kind when two waits are equal.
        if (wait > w.longest) w = {wait, it->first, w.growth, w.growthKind};
        // The floor of 120 s keeps short early waits, where a few seconds make a large ratio, out
        // of the figure. It also shuts out the -1 that marks a missing wait, so the division never
        // sees it.
        if (before >= 120.0 && wait / before > w.growth) {
            w.growth = wait / before;
            w.growthKind = it->first;
        }
        before = wait;
    }
    return w;
}

// The calendar day, counted from 1, on which a level was first reached, or 0 if it never was.
// Adding the start's time of day makes the days turn at midnight instead of 24 hours after the
// start: begun at 08:00 (28800 s), a level reached 57600 s later falls on 86400 / 86400 + 1 = day
// 2.
int BalanceReport::DayOfLevel(const Simulation::Result& r, int level) {
    for (const auto& e : r.events)
        if (e.what == "level" && e.detail == std::to_string(level))
            return static_cast<int>((r.dayStart + e.calendar) / 86400.0) + 1;
    return 0;
}

// Hours, minutes and seconds, with the hours free to pass 24. Rounding comes before the split, so
// 59.6 s gives 0:01:00 and not 0:00:60; 3725.4 s gives 1:02:05. Times below zero print as 0:00:00.
std::string BalanceReport::Clock(double seconds) {
    const auto s = static_cast<long long>(std::llround(std::max(seconds, 0.0)));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
    return buf;
}

std::string BalanceReport::SeriesCsv(const Simulation::Result& r) {
    std::ostringstream o;
    // The twelve names here and the twelve values written for each sample must stay in the same
    // order, since nothing else ties a column to its meaning.
    o << "t_s,t_h,money,earned_total,income_shown_per_s,earned_per_s,level,best_kind,runners,"
         "lane_places,board_slots,idle_s\n";
    for (const auto& s : r.samples)
        o << Fixed(s.t, 2) << "," << Fixed(s.t / 3600.0, 4) << "," << s.money << ","
          << Fixed(s.earnedTotal, 0) << "," << Fixed(s.incomeShown, 2) << "," << Fixed(s.earned, 2)
          << "," << s.level << "," << s.bestKind << "," << s.runners << "," << s.capacity << ","
          << s.slots << "," << Fixed(s.idle, 1) << "\n";
    return o.str();
}

std::string BalanceReport::EventsCsv(const Simulation::Result& r) {
    std::ostringstream o;
    o << "t_s,clock,calendar_s,event,detail\n";
    // Event names and details are written without quotes, so a comma or line break inside one
    // would shift the columns of its row.
    for (const auto& e : r.events)
        o << Fixed(e.t, 2) << "," << Clock(e.t) << "," << Fixed(e.calendar, 0) << "," << e.what
          << "," << e.detail << "\n";
    return o.str();
}

// Builds the five charts with one colour per run throughout, and returns them as pairs of file
// name and SVG text. Markdown links to the same five names, so a renamed chart has to be renamed
// there too.
std::vector<std::pair<std::string, std::string>> BalanceReport::Charts(
    const std::vector<Run>& runs) {
    SvgChart money("Money on hand, and earned in all (dashed)", "hours played",
                   "money (log scale)");
    money.SetLogY(true);
    SvgChart levels("Level", "hours played", "level");
    levels.SetSteps(true);
    SvgChart income("Income per second", "hours played", "money per second (log scale)");
    income.SetLogY(true);
    SvgChart kinds("Best kind on the board", "hours played", "kind");
    kinds.SetSteps(true);
    SvgChart idle("Time with nothing useful to do, per 10 minutes", "hours played",
                  "% of the time");
    for (const Run& run : runs) {
        // The copies are taken while the point list is still empty, so each series starts with the
        // run's name and colour and gathers its own points. The last member is the dashed flag:
        // true marks the second line of a run in the money and income charts.
        SvgChart::Series m{run.name, run.colour, {}, false}, l = m, paid = m, k = m;
        SvgChart::Series total{run.name + ": earned in all", run.colour, {}, true};
        SvgChart::Series shown{run.name + ": the lane's label", run.colour, {}, true};
        paid.name = run.name + ": paid out";
        for (const auto& s : run.result.samples) {
            const double h = s.t / 3600.0;
            m.points.emplace_back(h, static_cast<double>(s.money));
            total.points.emplace_back(h, s.earnedTotal);
            l.points.emplace_back(h, s.level);
            k.points.emplace_back(h, s.bestKind);
            // The pay rate covers the stretch before a sample, and the sample at time zero has
            // none, so that line starts one sample later than the others.
            if (s.t > 0.0) paid.points.emplace_back(h, s.earned);
            shown.points.emplace_back(h, s.incomeShown);
        }
        money.Add(m);
        money.Add(total);
        levels.Add(l);
        income.Add(paid);
        income.Add(shown);
        kinds.Add(k);
        // The share of each ten minutes the bot spent idle, from the running total.
        SvgChart::Series share{run.name, run.colour, {}, false};
        const auto& samples = run.result.samples;
        // The sample at which the current ten-minute stretch began. Idle time is a running total,
        // so the difference between two samples gives the idle time between them.
        std::size_t from = 0;
        for (std::size_t i = 1; i < samples.size(); ++i) {
            const double span = samples[i].t - samples[from].t;
            // Moves on until the stretch is 600 s long, with a hair of tolerance for sums of frame
            // times that land just short. The last sample closes its stretch whatever the length,
            // so the end of a run is plotted too: 60 s idle in a final 300 s gives 20 %.
            if (span < 600.0 - 1e-6 && i + 1 < samples.size()) continue;
            // Two samples at the same time would otherwise divide by zero.
            if (span > 0.0)
                share.points.emplace_back(samples[i].t / 3600.0,
                                          100.0 * (samples[i].idle - samples[from].idle) / span);
            from = i;
        }
        idle.Add(share);
    }
    return {{"money.svg", money.Svg()},
            {"levels.svg", levels.Svg()},
            {"income.svg", income.Svg()},
            {"kinds.svg", kinds.Svg()},
            {"idle.svg", idle.Svg()}};
}

// Writes the page from top to bottom into one stream. Tables have a column per run, in the order
// of `runs`, so each helper list must be filled in that order as well. Empty `steps`, `laps` or
// `stepRuns` leave out their sections. Run names go into cells as they are, so a "|" in one would
// add a column.
std::string BalanceReport::Markdown(const std::vector<Run>& runs,
                                    const std::vector<StepCheck::Row>& steps,
                                    const std::vector<StepCheck::Row>& laps,
                                    const std::vector<Simulation::Result>& stepRuns,
                                    const std::string& command) {
    std::ostringstream o;
    o << "# Balance: simulated play\n\n";
    o << "Written by `" << command << "` (`scripts/balance` runs the standard set); rerun it "
      << "after changing the tables rather than editing this file.\n\n";
    // The figures the pacing is held to, first.
    const Run* plain = nullptr;
    // Picks the first run without adverts and sessions; later matches leave the pointer as it is.
    // Without such a run the whole target table is dropped, the session rows in it included.
    for (const Run& r : runs)
        if (!r.result.options.ads && !Sessions(r.result)) plain = plain ? plain : &r;
    if (plain) {
        const auto& r = plain->result;
        const auto kinds = FirstTimes(r, "kind");
        const Waits w = KindWaits(r);
        o << "| Without adverts, one sitting | Target | Measured |\n|---|---:|---:|\n";
        o << "| kind 50 made after | 16:00:00 | " << Cell(kinds, "50") << " |\n";
        o << "| longest wait for a new kind | 1:00:00 | " << Clock(w.longest) << " (kind "
          << w.longestKind << ") |\n";
        o << "| first level-up | 0:05:00 | " << Clock(r.firstLevelUp) << " |\n";
        o << "| largest growth of a wait (of two minutes or more) over the one before | 1.50 | "
          << Fixed(w.growth, 2) << " (kind " << w.growthKind << ") |\n";
        for (const Run& s : runs) {
            if (!Sessions(s.result)) continue;
            // A day of 0 means the level was never reached, and the cell then tells how many
            // calendar days the run covered. The target depends on adverts: day 10 with them, day
            // 30 without.
            const int day = DayOfLevel(s.result, 13);
            o << "| " << s.name << ": level 13 on calendar day | "
              << (s.result.options.ads ? "10" : "30") << " | "
              << (day > 0 ? std::to_string(day)
                          : "not in " + Fixed(s.result.calendar / 86400.0, 0) + " days")
              << " |\n";
        }
        o << "\n";
    }
    if (!runs.empty()) {
        // The shared description quotes the first run's options, so the seed, the frame step and
        // the video limit hold for the page only if all runs were made with the same ones. The
        // guide sentence below also comes from the first run.
        const auto& opt = runs.front().result.options;
        o << "A bot plays a fresh game of the real build, headless, through taps and drags: it "
          << "merges whatever merges, keeps the lane full with its best kinds and calls weaker "
          << "runners back for better ones, buys the best unlocked kind (through quick buy when "
          << "it offers the same kind), buys the lane and board upgrades when it can pay them "
          << "(the shorter lap too; the looks once they cost under 2 % of its money), opens every "
          << "gift box, takes the shop's free item whenever it is offered (it needs no video), "
          << "bins the weakest item when a full board blocks a better purchase, and looks at "
          << "the screen every 0.4 to 1.2 s. A player who watches videos watches at most "
          << Fixed(opt.adsPerHour, 0) << " in any hour of play. Seed " << opt.seed
          << ", frame step 1/" << Fixed(1.0 / opt.dt, 0) << " s. ";
        o << (runs.front().result.skippedTutorial ? "It skips the guide.\n\n"
                                                  : "It follows the guide.\n\n");
        for (const Run& r : runs) {
            const auto& ro = r.result.options;
            o << "- " << r.name << ": ";
            // With a level to stop at and a number of days, the phrase reads "until level 13 or 30
            // days"; with days at zero the length is given in hours of play instead.
            if (Sessions(r.result))
                o << ro.sessionsPerDay << " sessions of " << Fixed(ro.sessionMinutes, 0)
                  << " minutes a day between 08:00 and 24:00, quitting the game in between (so "
                  << "every session starts again from the saved game, with an empty lane and "
                  << "the offline gift), "
                  << (ro.stopAtLevel > 0 ? "until level " + std::to_string(ro.stopAtLevel) + " or "
                                         : std::string("for "))
                  << (ro.days > 0.0 ? Fixed(ro.days, 0) + " days; "
                                    : Fixed(ro.hours, 0) + " hours of play; ")
                  << (ro.ads ? "watches videos, the welcome-back video among them"
                             : "never watches a video");
            else
                o << Fixed(ro.hours, 0) << " hours from a fresh install without a break (so no "
                  << "offline gift); " << (ro.ads ? "watches videos" : "never watches a video");
            o << ".\n";
        }
        o << "\n";
    }
    o << "| | ";
    for (const Run& r : runs) o << r.name << " | ";
    o << "\n|---|";
    // One separator per run, plus the one for the labels. Markdown needs as many separators as
    // header cells, or the lines are not shown as a table.
    for (size_t i = 0; i < runs.size(); ++i) o << "---:|";
    o << "\n";
    // Writes one line of the summary: the label, then what `value` makes of each run's result.
    // `value` is a generic parameter, so each row can pass its own lambda, as long as the result
    // can go to the stream.
    auto row = [&](const std::string& label, auto value) {
        o << "| " << label << " | ";
        for (const Run& r : runs) o << value(r.result) << " | ";
        o << "\n";
    };
    row("first level-up", [](const auto& r) { return Clock(r.firstLevelUp); });
    // The end figures come from the last sample, not from separate totals, and back() on an empty
    // list is undefined.
    row("level at the end", [](const auto& r) { return std::to_string(r.samples.back().level); });
    row("best kind at the end",
        [](const auto& r) { return std::to_string(r.samples.back().bestKind); });
    row("money at the end",
        [](const auto& r) { return Amount(static_cast<double>(r.samples.back().money)); });
    row("lane income at the end, per second",
        [](const auto& r) { return Amount(r.samples.back().incomeShown); });
    row("nothing useful to do", [](const auto& r) {
        // The divisor is held to at least one second, so a run of no length gives 0 % and not a
        // division by zero. 900 s idle out of 3600 s prints as "0:15:00 (25 %)".
        return Clock(r.idle) + " (" + Fixed(100.0 * r.idle / std::max(r.seconds, 1.0), 0) + " %)";
    });
    row("longest wait", [](const auto& r) { return Clock(r.longestIdle); });
    row("merges / runners sent / called back", [](const auto& r) {
        // The names must match the bot's counters letter for letter; a misspelt one would show 0
        // without any error.
        return std::to_string(Acts(r, "merge")) + " / " + std::to_string(Acts(r, "send")) + " / " +
               std::to_string(Acts(r, "recall"));
    });
    row("gift boxes opened / items binned", [](const auto& r) {
        return std::to_string(Acts(r, "gift")) + " / " + std::to_string(Acts(r, "discard"));
    });
    row("played / on the clock / sessions", [](const auto& r) {
        return Clock(r.seconds) + " / " + Clock(r.calendar) + " / " + std::to_string(r.sessions);
    });
    row("videos: double speed / double earnings / welcome-back", [](const auto& r) {
        // These count "advert" events by what the video was for. "offline gift" is the detail of
        // such an event here, while the row below counts events that are themselves called
        // "offline gift".
        return std::to_string(Count(r, "advert", "double speed")) + " / " +
               std::to_string(Count(r, "advert", "double earnings")) + " / " +
               std::to_string(Count(r, "advert", "offline gift"));
    });
    row("free items from the shop (no video) / offline gifts offered", [](const auto& r) {
        return std::to_string(CountWhat(r, "free item")) + " / " +
               std::to_string(CountWhat(r, "offline gift"));
    });
    row("checks", [](const auto& r) {
        return r.problems.empty() ? std::string("held")
                                  : std::to_string(r.problems.size()) + " problems (below)";
    });

    o << "\n";
    for (const Run& run : runs) {
        const auto& r = run.result;
        const auto kinds = FirstTimes(r, "kind");
        o << "- " << run.name << ": the first level-up came at " << Clock(r.firstLevelUp)
          << " (the suite asks for five minutes at most)";
        // Kind 50 is taken as the end of the chain, here and in the target table above, so a
        // longer chain needs both places changed.
        if (auto top = kinds.find("50"); top != kinds.end())
            o << "; the whole chain (kind 50) was made at " << Clock(top->second)
              << ", after which nothing new was left to reach";
        // The share of the last half of the run with nothing to do.
        const auto& samples = r.samples;
        // The first sample at or after the middle of the run. In a run of 7200 s with 400 s idle
        // at 3600 s and 1300 s idle at the end, the share is 900 / 3600 = 25 %.
        const auto half = std::find_if(samples.begin(), samples.end(),
                                       [&](const auto& s) { return s.t >= r.seconds / 2.0; });
        // Skips the sentence when no sample lies in the second half, or when the one found sits at
        // the very end and leaves no time to divide by.
        if (half != samples.end() && r.seconds > half->t)
            o << "; in the second half of the run it had nothing useful to do "
              << Fixed(100.0 * (samples.back().idle - half->idle) / (r.seconds - half->t), 0)
              << " % of the time, waiting for money";
        // An upgrade that changed nothing carries a marker in its detail. The marker's length is
        // cut from the end of the text, so it has to stand last for the upgrade's name to come out
        // whole.
        for (const auto& e : r.events)
            if (e.what == "upgrade" && e.detail.find(Bot::kNoEffect) != std::string::npos)
                o << "; at " << Clock(e.t) << " it paid for `"
                  << e.detail.substr(0, e.detail.size() - Bot::kNoEffect.size())
                  << "` and nothing changed on screen (so it never bought it again)";
        o << ".\n";
    }
    o << "\n![Money against time, log scale](money.svg)\n\n";
    o << "![Level against time](levels.svg)\n\n";
    o << "![Income per second: paid out over each 30 s, and what the lane's label shows "
         "(dashed)](income.svg)\n\n";
    o << "![Best kind on the board against time](kinds.svg)\n\n";
    o << "![Share of each ten minutes with nothing useful to do: the bot looked and found "
         "nothing to merge, send, call back or buy](idle.svg)\n\n";

    o << "## Time to each level\n\n| Level | ";
    for (const Run& r : runs) o << r.name << " | ";
    o << "\n|---:|";
    for (size_t i = 0; i < runs.size(); ++i) o << "---:|";
    o << "\n";
    // Worked out once per run, in column order, and reused for each row, which saves a pass over
    // the events for every cell. The kind table further down uses the second list.
    std::vector<std::map<std::string, double>> levelTimes, kindTimes;
    int maxLevel = 1, maxKind = 1;
    for (const Run& r : runs) {
        levelTimes.push_back(FirstTimes(r.result, "level"));
        kindTimes.push_back(FirstTimes(r.result, "kind"));
        // The table runs to the highest level any run ended on; runs that stopped lower show
        // dashes in the remaining rows.
        maxLevel = std::max(maxLevel, r.result.samples.back().level);
        maxKind = std::max(maxKind, r.result.samples.back().bestKind);
    }
    for (int l = 2; l <= maxLevel; ++l) {
        o << "| " << l << " | ";
        for (const auto& t : levelTimes) o << Cell(t, std::to_string(l)) << " | ";
        o << "\n";
    }

    // Session runs: the calendar day each level came on.
    std::vector<const Run*> sessionRuns;
    // Points into `runs`, which stays unchanged while the page is written. The separator and cell
    // loops below go by this shorter list, not by all runs, so the columns match.
    for (const Run& r : runs)
        if (Sessions(r.result)) sessionRuns.push_back(&r);
    if (!sessionRuns.empty()) {
        o << "\n## Calendar day of each level, playing in sessions\n\n";
        o << "Day 1 is the day of the first start (08:00); each cell is the day and, in "
             "brackets, the time played by then.\n\n| Level | ";
        for (const Run* r : sessionRuns) o << r->name << " | ";
        o << "\n|---:|";
        for (std::size_t i = 0; i < sessionRuns.size(); ++i) o << "---:|";
        o << "\n";
        // A fixed range, unlike the level table above: it ends at 13, the level that the session
        // targets are set for, even if a run went further.
        for (int l = 2; l <= 13; ++l) {
            o << "| " << l << " | ";
            for (const Run* r : sessionRuns) {
                const int day = DayOfLevel(r->result, l);
                const auto times = FirstTimes(r->result, "level");
                // The day comes from the calendar and the time in brackets from play, both for the
                // first event of that level, so the two figures of a cell belong together.
                if (day > 0)
                    o << "day " << day << " (" << Cell(times, std::to_string(l)) << ") | ";
                else
                    o << "- | ";
            }
            o << "\n";
        }
    }

    // What a player sees happen in each hour of play.
    o << "\n## Purchases and new kinds per hour of play\n\n";
    o << "A purchase is any tap that took money (a kind from the shop or quick buy, an "
         "upgrade).\n\n| Hour | ";
    for (const Run& r : runs) o << r.name << " | ";
    o << "\n|---:|";
    for (size_t i = 0; i < runs.size(); ++i) o << "---:|";
    o << "\n";
    std::size_t hours = 0;
    for (const Run& r : runs)
        // A run of whole hours ends a few frames' rounding past its last hour.
        hours =
            std::max(hours, static_cast<std::size_t>(std::ceil(r.result.seconds / 3600.0 - 1e-3)));
    for (std::size_t h = 0; h < hours; ++h) {
        o << "| " << h + 1 << " | ";
        for (const Run& r : runs) {
            // A run that was over before this hour began gets a dash, which keeps "not played"
            // apart from an hour played with nothing bought.
            if (static_cast<double>(h) * 3600.0 >= r.result.seconds) {
                o << "- | ";
                continue;
            }
            const auto& by = r.result.purchasesByHour;
            // Counts new kinds from the start of the hour up to, but not including, its end, so
            // one made at exactly 3600 s belongs to the second hour and none is counted twice.
            // Kind 1 is left out, as it is in the kind table, which starts at 2.
            int kindsIn = 0;
            for (const auto& e : r.result.events)
                kindsIn += e.what == "kind" && e.t >= static_cast<double>(h) * 3600.0 &&
                           e.t < static_cast<double>(h + 1) * 3600.0 && e.detail != "1";
            // The purchase list may be shorter than the run; an hour past its end counts as 0
            // bought.
            o << (h < by.size() ? by[h] : 0) << " bought, " << kindsIn << " new | ";
        }
        o << "\n";
    }

    o << "\n## Time to each new kind\n\n| Kind | ";
    for (const Run& r : runs) o << r.name << " | ";
    o << "\n|---:|";
    for (size_t i = 0; i < runs.size(); ++i) o << "---:|";
    o << "\n";
    for (int k = 2; k <= maxKind; ++k) {
        o << "| " << k << " | ";
        for (const auto& t : kindTimes) o << Cell(t, std::to_string(k)) << " | ";
        o << "\n";
    }

    o << "\n## Time to each upgrade\n\n";
    o << "Bought as soon as the bot can pay for them: the lane place (`RunItemLimit`), the "
      << "board slot (`Slot`) and the shorter lap (`Line`); the backgrounds once they cost "
      << "under 2 % of its money.\n\n| Upgrade | ";
    for (const Run& r : runs) o << r.name << " | ";
    o << "\n|---|";
    for (size_t i = 0; i < runs.size(); ++i) o << "---:|";
    o << "\n";
    std::vector<std::map<std::string, double>> upgradeTimes;
    std::vector<std::string> order;
    for (const Run& r : runs) {
        std::map<std::string, double> m;
        for (const auto& [name, t] : Upgrades(r.result)) {
            m.emplace(name, t);
            if (std::find(order.begin(), order.end(), name) == order.end()) order.push_back(name);
        }
        upgradeTimes.push_back(m);
    }
    for (const std::string& name : order) {
        o << "| " << name << " | ";
        for (const auto& t : upgradeTimes) o << Cell(t, name) << " | ";
        o << "\n";
    }

    o << "\n## Checks\n\n";
    o << "Every run checks, at each look of the bot, that money or a merge is possible (a "
      << "runner earning, an earning item that could go onto the lane, two items that merge "
      << "or a gift to open; a stretch of 60 s without any is a dead end), and every 30 s "
      << "that the money, the lane's income, every price a tile works out or shows, and the "
      << "32-bit price keys behind them are inside their limits.\n\n";
    // Remembers whether any run reported a problem, so the sentence saying there were none appears
    // only when the list stayed empty.
    bool any = false;
    for (const Run& r : runs)
        for (const std::string& p : r.result.problems) {
            o << "- " << r.name << ": " << p << "\n";
            any = true;
        }
    if (!any) o << "No problem in any run.\n";

    if (!steps.empty()) {
        o << "\n## Frame step\n\n";
        o << "Runners move once a frame and stop at each corner of the loop, so the frame step "
          << "changes how long a lap takes. Laps of one runner, counted from the money it "
          << "earned, in 600 s (140 s with double speed, inside its 150 s):\n\n| Kind | Double "
             "speed | ";
        // The distinct frame steps in order of appearance, which become the columns. The rows must
        // come in groups of one kind and speed setting, each listing the same steps in the same
        // order, because the code below finds a cell by its position alone.
        std::vector<float> dts;
        for (const auto& s : steps)
            if (std::find(dts.begin(), dts.end(), s.dt) == dts.end()) dts.push_back(s.dt);
        for (float dt : dts) o << "1/" << Fixed(1.0 / dt, 0) << " s | ";
        o << "\n|---:|---|";
        for (size_t i = 0; i < dts.size(); ++i) o << "---:|";
        o << "\n";
        // Each pass takes one group and labels it from its first row. With three steps, rows 0 to
        // 2 make the first line and rows 3 to 5 the second.
        for (size_t i = 0; i < steps.size(); i += dts.size()) {
            o << "| " << steps[i].kind << " | " << (steps[i].doubleSpeed ? "yes" : "no") << " | ";
            // The second condition stops at the end of the list if the last group is incomplete.
            for (size_t j = i; j < i + dts.size() && j < steps.size(); ++j)
                o << steps[j].laps << " | ";
            o << "\n";
        }
        // How far the finer and the coarser steps stray from the one the runs use.
        double finer = 0.0, coarser = 0.0;
        // The column of the step that the runs use, found by exact float comparison. Without a
        // match it equals the number of columns, the loop below does not run and both figures stay
        // at 0. The first run is read here, so `runs` must not be empty when `steps` is given.
        const std::size_t used = static_cast<std::size_t>(
            std::find_if(dts.begin(), dts.end(),
                         [&](float d) { return d == runs.front().result.options.dt; }) -
            dts.begin());
        // Takes whole groups only, since a comparison needs the group's base column to be there.
        for (std::size_t i = 0; used < dts.size() && i + dts.size() <= steps.size();
             i += dts.size()) {
            const double base = static_cast<double>(steps[i + used].laps);
            // A group with no laps at the base step has nothing to compare with and would divide
            // by zero.
            if (base <= 0.0) continue;
            for (std::size_t j = 0; j < dts.size(); ++j) {
                // The difference from the base in percent: 51 laps against 50 is 2 %. Only the
                // largest one on each side is kept, whatever its sign.
                const double d = (static_cast<double>(steps[i + j].laps) - base) / base * 100.0;
                // Position stands for size here: columns before the base count as finer and those
                // after it as coarser, so the steps have to be listed from the finest to the
                // coarsest.
                if (j < used) finer = std::max(finer, std::fabs(d));
                if (j > used) coarser = std::max(coarser, std::fabs(d));
            }
        }
        o << "\nThe runs above use 1/" << Fixed(1.0 / runs.front().result.options.dt, 0)
          << " s, a phone's frame rate. A finer step changes the laps by at most "
          << Fixed(finer, 1) << " %, a coarser one by at most " << Fixed(coarser, 1)
          << " %: the game steps a long frame in sub-steps of at most 1/60 s, so a slow "
          << "machine's runners are paid as a phone's are.\n";
    }
    if (!laps.empty()) {
        o << "\n## The shorter lap\n\n";
        o << "Each `Line` upgrade moves the loop's ends in, so a lap is shorter and a runner "
             "pays more often. One runner for "
          << Fixed(laps.front().seconds, 0)
          << " s at 1/60 s after each number of `Line` upgrades, its money counted:\n\n"
             "| Kind | Line bought | Laps | Earned | Per minute | More than the step "
             "before |\n|---:|---:|---:|---:|---:|---:|\n";
        for (std::size_t i = 0; i < laps.size(); ++i) {
            const auto& l = laps[i];
            // Scaled by the row's own duration, so 12000 earned in 600 s is 1200 a minute.
            const double perMinute = static_cast<double>(l.earned) / (l.seconds / 60.0);
            o << "| " << l.kind << " | " << l.line << " | " << l.laps << " | "
              << Amount(static_cast<double>(l.earned)) << " | " << Amount(perMinute) << " | ";
            // Compares with the row just before, and only within one kind, so the rows of a kind
            // must stand together in order of upgrades bought. Going from 1000 to 1100 earned
            // prints "+10.0 %". The first row of a kind, or one after a row that earned nothing,
            // gets a dash.
            if (i > 0 && laps[i - 1].kind == l.kind && laps[i - 1].earned > 0)
                o << "+"
                  << Fixed(100.0 * (static_cast<double>(l.earned) /
                                        static_cast<double>(laps[i - 1].earned) -
                                    1.0),
                           1)
                  << " %";
            else
                o << "-";
            o << " |\n";
        }
        o << "\nThe lane's label still reckons a lap of 20 units, so after a `Line` upgrade "
             "it shows less than the runners pay.\n";
    }
    if (!stepRuns.empty()) {
        // The heading takes its hours from the first of these runs, so they should all have been
        // given the same length.
        o << "\nThe whole bot at other steps over its first "
          << Fixed(stepRuns.front().options.hours, 0)
          << " hour(s) without adverts (its gestures last a number of frames too, so a coarse "
             "step also slows its hand):\n\n| Level | ";
        for (const auto& r : stepRuns) o << "1/" << Fixed(1.0 / r.options.dt, 0) << " s | ";
        o << "\n|---:|";
        for (std::size_t i = 0; i < stepRuns.size(); ++i) o << "---:|";
        o << "\n";
        int top = 1;
        // One map per run, in the order of the header's columns, while `top` finds how many level
        // rows are needed.
        std::vector<std::map<std::string, double>> times;
        for (const auto& r : stepRuns) {
            times.push_back(FirstTimes(r, "level"));
            top = std::max(top, r.samples.back().level);
        }
        for (int l = 2; l <= top; ++l) {
            o << "| " << l << " | ";
            for (const auto& t : times) o << Cell(t, std::to_string(l)) << " | ";
            o << "\n";
        }
        o << "| money at the end | ";
        // The closing row sets the money each step ended with under the same columns, again from
        // the last sample.
        for (const auto& r : stepRuns)
            o << Amount(static_cast<double>(r.samples.back().money)) << " | ";
        o << "\n";
    }
    return o.str();
}

// Writes the whole report into `dir`, which must already exist, since opening a file creates no
// folders. It stops at the first file that fails, returns false and names that file in `error`;
// files written before it stay. On success `error` is left untouched.
bool BalanceReport::Write(const std::string& dir, const std::vector<Run>& runs,
                          const std::vector<StepCheck::Row>& steps,
                          const std::vector<StepCheck::Row>& laps,
                          const std::vector<Simulation::Result>& stepRuns,
                          const std::string& command, std::string& error) {
    auto put = [&](const std::string& name, const std::string& text) {
        // Binary mode keeps line ends the same on every platform, and truncation replaces a file
        // left from an earlier report.
        std::ofstream f(dir + "/" + name, std::ios::binary | std::ios::trunc);
        f << text;
        // Closing before the test pushes out what is still buffered, so a full disk that shows
        // only at that point is reported too. A file that could not be opened fails the same test.
        f.close();
        if (!f) error = "cannot write " + dir + "/" + name;
        return static_cast<bool>(f);
    };
    // The prefix alone tells the runs' files apart, so two runs with the same one would overwrite
    // each other.
    for (const Run& r : runs)
        if (!put(r.prefix + "-series.csv", SeriesCsv(r.result)) ||
            !put(r.prefix + "-events.csv", EventsCsv(r.result)))
            return false;
    for (const auto& [name, svg] : Charts(runs))
        if (!put(name, svg)) return false;
    // The page goes last, after the charts it links to, so a failure earlier on leaves no new page
    // pointing at missing images.
    return put("README.md", Markdown(runs, steps, laps, stepRuns, command));
}

}  // namespace qv
