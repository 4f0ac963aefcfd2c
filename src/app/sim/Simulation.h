#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "app/sim/Headroom.h"

namespace qv {

class Resources;

// One simulated player's run of the game, headless, from a fresh install: the bot plays through
// real pointer events while the run records the series and events a designer reads and checks
// that the pacing holds (no dead end, every amount inside 64 bits).
class Simulation {
  public:
    struct Options {
        double hours = 10.0;
        std::uint64_t seed = 1;
        bool ads = false;
        float dt = 1.0f / 60.0f;      // seconds per frame
        double sampleSeconds = 30.0;  // one row of the series every so often
        bool stopAtFirstLevelUp = false;
        // Money and merges impossible for this long (game seconds) counts as a dead end.
        double deadEndSeconds = 60.0;
        // The played run is carried on to this many hours by the tables' bounds (Headroom).
        double headroomHours = 100.0;
        // Changes the game's built-in content after it is installed: tests break a table on
        // purpose to see the checks catch it.
        std::function<void(Resources&)> content;
        // Each decision of the bot, as a line with its game time; none when null.
        std::ostream* trace = nullptr;
        // Once an hour of play, a line of what long play could grow: the store's key count and
        // saved size, the process's resident memory and the frames' cost; none when null.
        std::ostream* watch = nullptr;

        // Session play: the player plays `sessionMinutes` at a time, `sessionsPerDay` times a
        // day spread over 08:00 to 24:00, quitting the game in between (the store saved as a
        // closed window saves it) while the clock moves on. 0: one sitting of `hours`.
        double sessionMinutes = 0.0;
        int sessionsPerDay = 6;
        // With sessions: stop after this many calendar days (0: after `hours` of play).
        double days = 0.0;
        // Stop once this level is reached (0: never).
        int stopAtLevel = 0;
        // At most this many videos in any hour of play (0: no limit), and whether the
        // welcome-back video is one of them.
        double adsPerHour = 6.0;
        bool watchOfflineGift = true;
        // The shop's free item, which needs no video.
        bool freeItem = true;
    };
    struct Sample {
        double t = 0.0;
        std::int64_t money = 0;
        double incomeShown = 0.0;  // what the lane shows, per second, multipliers included
        double earned = 0.0;       // money paid out per second since the last sample
        double earnedTotal = 0.0;  // money paid out since the start
        int level = 0;
        int bestKind = 0;  // the highest kind ever on the board
        int runners = 0;
        int capacity = 0;
        int slots = 0;
        double idle = 0.0;  // seconds with nothing useful to do, so far
    };
    struct Event {
        double t = 0.0;
        std::string what;       // "level", "kind", "upgrade", "advert", "free item", "purchase",
                                // "session", "offline gift"
        std::string detail;     // the level, the kind, the upgrade's name, the reward
        double calendar = 0.0;  // seconds since the first start, on the device's clock
    };
    struct Result {
        Options options;
        bool skippedTutorial = false;
        std::vector<Sample> samples;
        std::vector<Event> events;
        double seconds = 0.0;  // game time played
        double idle = 0.0;
        double longestIdle = 0.0;
        double firstLevelUp = -1.0;  // game seconds; -1: not in this run
        std::uint64_t frames = 0;
        std::uint64_t gestures = 0;
        double wallSeconds = 0.0;
        // What broke: dead ends, amounts outside 64 bits. Empty when the run held.
        std::vector<std::string> problems;
        // From the end of the run to `headroomHours`, at the most the lane can pay.
        Headroom::Bound headroom;
        // Actions by name, with counts.
        std::vector<std::pair<std::string, int>> acts;
        std::vector<int> purchasesByHour;  // purchases (money taken) in each hour of play
        int sessions = 1;                  // starts of the game
        double calendar = 0.0;             // seconds on the device's clock from the first start
        double dayStart = 0.0;             // seconds after midnight of day 1 at the first start
    };

    explicit Simulation(Options options);
    Result Run();

  private:
    Options options_;
};

}  // namespace qv
