#include "scenes/game/CoreBuilder.h"

#include <cstdint>
#include <vector>

#include "income/HighScore.h"
#include "income/MoneySystem.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "scenes/game/GameParts.h"
#include "state/Constants.h"
#include "state/ItemDataBase.h"

namespace qv::game {

namespace {

// Every kind of the chain (1 to 50) is a product; the shop unlocks them by progress, and the
// content's balance counts on buying up to four kinds below the best one. Kinds from here on
// (the upgrades, the gifts) are not products.
constexpr int kProductKinds = 51;
// Score per merge, by level (index = level - 1): later eras are worth more.
const std::vector<std::int32_t> kMergeScore = {10, 15,  20,  30,  40,  55,  70,
                                               90, 110, 135, 160, 190, 220, 250};
// Score for collecting a level gift, by level: only levels 2 to 5 have one.
const std::vector<std::int32_t> kLevelGiftScore = {0, 100, 200, 300, 400, 0, 0,
                                                   0, 0,   0,   0,   0,   0, 0};

}  // namespace

void BuildCore(Scene& scene, GameParts& parts) {
    GameObject* camera = scene.CreateObject("MainCamera");
    camera->SetTag("MainCamera");
    auto* constants = camera->AddComponent<Constants>();
    auto* highScore = camera->AddComponent<HighScore>();
    highScore->levelAddScore = kMergeScore;
    highScore->levelGiftScore = kLevelGiftScore;
    auto* money = camera->AddComponent<MoneySystem>();
    money->s = constants;
    money->currencyCharacter = MoneySystem::DefaultSuffixes();

    GameObject* dbObject = scene.CreateObject("ItemDataBase");
    dbObject->SetTag("ItemDataBase");
    auto* database = dbObject->AddComponent<ItemDataBase>();
    database->s = constants;
    database->products = kProductKinds;
    auto* upgrades = dbObject->AddComponent<ItemUpgDataBase>();
    upgrades->itemDataBase = database;

    // Unused by the board itself; the catalogue's `itemModel` names it.
    scene.AddTemplate("a", [](GameObject&) {});

    parts.constants = constants;
    parts.highScore = highScore;
    parts.money = money;
    parts.database = database;
}

}  // namespace qv::game
