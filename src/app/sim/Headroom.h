#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qv {

class GameHost;

// How far the amounts of a game can grow, worked out from its tables rather than played: the
// most the lane can ever pay (every place running the best-paying kind, double speed and
// double earnings), the money that makes by a given time, and the prices and purchase counts
// that money could reach. Used to carry a shorter played run on to 100 hours.
class Headroom {
  public:
    struct Bound {
        double maxIncome = 0.0;   // money per second, at most
        double money = 0.0;       // at the horizon, at most
        double worstPrice = 0.0;  // the highest price a product could reach
        std::string worstPriceKind;
        double worstCount = 0.0;            // the highest purchase count of the large-price regime
        std::vector<std::string> problems;  // what would leave 64 (or 32) bits
    };
    // From the game's loaded tables and store, `secondsLeft` of play on top of the money now.
    static Bound From(GameHost& host, double secondsLeft);
};

}  // namespace qv
