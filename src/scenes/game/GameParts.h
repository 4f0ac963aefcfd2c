#pragma once

namespace qv {
class Constants;
class HighScore;
class Inventory;
class ItemDataBase;
class MoneySystem;
class Run;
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
};

}  // namespace qv::game
