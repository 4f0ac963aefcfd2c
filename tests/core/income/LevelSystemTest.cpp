#include "income/LevelSystem.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "board/Inventory.h"
#include "income/Animation_seq.h"
#include "income/LoadingScreen.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/MeshRenderer.h"
#include "platform/Slider.h"
#include "platform/Text.h"
#include "support/GameHarness.h"

namespace qv {
namespace {

using testing::GameHarness;

// A returning game at `level` with `newKinds` kinds merged that the bar has not counted yet.
std::function<void(PrefStore&)> Progress(int level, int newKinds, int counted = 0) {
    return [=](PrefStore& p) {
        p.SetInt("FirstStart", 1);
        p.SetInt("activeSlot", 5);
        p.SetInt("SlotNumber", 3);
        p.SetInt("level", level);
        p.SetInt("ItemLevel", counted + newKinds);
        p.SetInt("UpgradeLevel", counted);
        p.SetInt("StartingLevel", counted);
        p.SetInt("1", 1);
        for (int l = 2; l <= 5; ++l) p.SetInt("LevelGift" + std::to_string(l), 1);
    };
}

// The level tables with level 1's target kind replaced.
std::function<void(Resources&)> FirstTarget(int target) {
    return [target](Resources& r) {
        std::string req = "levelReq\n14\n" + std::to_string(target) + "\n";
        for (int t : {11, 15, 19, 23, 27, 31, 35, 39, 43, 46, 49, 100})
            req += std::to_string(t) + "\n";
        r.AddText("textFiles/levelReq", req);
    };
}

TEST(LevelSystem, EachNewKindAddsAWholeShareAndAFullBarLevelsUp) {
    struct Case {
        int difference;
        int newKinds;
        std::vector<float> bar;  // after each frame
        bool levelsUp;
    };
    const std::vector<Case> cases = {
        // 33, 66, 99 lifted to 100: the level rises in the frame that fills the bar.
        {3, 3, {33, 66, 0}, true},
        {13, 14, {7, 14, 21, 28, 35, 42, 49, 56, 63, 70, 77, 84, 91, 0}, true},
        {13, 13, {7, 14, 21, 28, 35, 42, 49, 56, 63, 70, 77, 84, 91}, false},
        {150, 5, {0, 0, 0, 0, 0}, false},
        {0, 3, {0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("difference " + std::to_string(c.difference));
        GameHarness game(1080, FirstTarget(c.difference));
        game.save = Progress(1, c.newKinds);
        game.Start();  // the first frame counts the first new kind
        LevelSystem& levels = game.Get<LevelSystem>();
        PrefStore& p = game.prefs();
        std::vector<float> bar{p.GetFloat("percent")};
        for (std::size_t i = 1; i < c.bar.size(); ++i) {
            EXPECT_EQ(p.GetInt("UpgradeLevel"), static_cast<int>(i));  // one kind per frame
            game.host.Frame(GameHarness::kFrame);
            bar.push_back(p.GetFloat("percent"));
        }
        EXPECT_EQ(bar, c.bar);
        EXPECT_EQ(levels.levelSlider->value(), c.bar.back());
        EXPECT_EQ(p.GetInt("LevelReqDifference"), c.difference);
        EXPECT_EQ(p.GetInt("level"), c.levelsUp ? 2 : 1);
        EXPECT_EQ(levels.levelUp->activeSelf(), c.levelsUp);
        if (!c.levelsUp) continue;
        EXPECT_EQ(p.GetInt("StartingLevel"), c.newKinds);
        // The level-up's "Backgrounds" is applied in the same frame: the track's next look.
        EXPECT_EQ(p.GetString("UpgradeCompleted"), " ");
        EXPECT_EQ(p.GetInt("Background"), 1);
        EXPECT_EQ(levels.levelUpText->text, "2");
        EXPECT_EQ(levels.levelUpName->text, "Bronze Age");
        EXPECT_EQ(levels.levelUpDate->text, "c. 3300 BC");
        EXPECT_EQ(levels.levelUpDesc->text, levels.levelDesc[2]);
        EXPECT_TRUE(levels.levelBg[1]->activeSelf());
        EXPECT_FALSE(levels.levelBg[0]->activeSelf());  // one era behind the game at a time
    }
}

TEST(LevelSystem, NewKindsAreAnnouncedOnlyAfterTheTutorial) {
    GameHarness game;
    game.Start();  // a fresh game: the tutorial is not over
    LevelSystem& levels = game.Get<LevelSystem>();
    PrefStore& p = game.prefs();
    p.SetInt("ItemLevel", 2);
    game.Run(0.1f);
    EXPECT_EQ(p.GetFloat("percent"), 28.0f);
    // Still at the board's start-up value: no announcement began.
    EXPECT_EQ(p.Get("itemMerge"), PrefStore::Value(0));
    EXPECT_EQ(p.Get("BoomFrame"), PrefStore::Value(0));
    EXPECT_FALSE(levels.NewItemMerge->activeSelf());

    p.SetInt("Tutorial", 1);
    p.SetInt("ItemLevel", 3);
    game.host.Frame(GameHarness::kFrame);
    EXPECT_EQ(p.GetInt("itemMerge"), 1);
    EXPECT_EQ(p.GetInt("BoomFrame"), 1);
    EXPECT_TRUE(levels.NewItemMerge->activeInHierarchy());
    auto picture = [](GameObject* o) { return o->GetComponent<Image>()->picture; };
    EXPECT_EQ(picture(levels.NewItemMergeImage1), "3");
    EXPECT_EQ(picture(levels.NewItemMergeImage2), "3");
    EXPECT_EQ(picture(levels.NewItemMergeImage3), "4");

    game.Run(2.25f);
    EXPECT_EQ(p.GetInt("itemMerge"), 1);
    game.Run(0.1f);
    EXPECT_EQ(p.GetInt("itemMerge"), 0);
    EXPECT_EQ(p.GetInt("BoomFrame"), 0);
    EXPECT_FALSE(levels.NewItemMerge->activeSelf());

    // With the announcement over, the picture stays on the last frame shown.
    Animation_seq& boom = game.Get<Animation_seq>();
    const std::string shown = boom.rendererMy->sharedMaterial->mainPicture;
    const int index = boom.frameIndex;
    game.Run(1.0f);
    EXPECT_EQ(boom.rendererMy->sharedMaterial->mainPicture, shown);
    EXPECT_EQ(boom.frameIndex, index);
}

TEST(LevelSystem, AnAnnouncementAdvancesFiftyFiveOrFiftySixFrames) {
    GameHarness game;
    game.save = Progress(1, 1);
    game.Start();  // the announcement begins, and with it the explosion's object
    Animation_seq& boom = game.Get<Animation_seq>();
    EXPECT_EQ(boom.frames.size(), 24u);
    const Material& material =
        *game.scene().Find("NewItemMerge/Boom")->GetComponent<MeshRenderer>()->sharedMaterial;
    // Frames shown, counted across the wrap from the last frame to the first.
    int advanced = 0;
    int index = boom.frameIndex;
    std::vector<std::string> pictures;
    for (int i = 0; i < 200; ++i) {
        game.host.Frame(GameHarness::kFrame);
        advanced += (boom.frameIndex - index + 24) % 24;
        index = boom.frameIndex;
        if (pictures.empty() || pictures.back() != material.mainPicture)
            pictures.push_back(material.mainPicture);
    }
    EXPECT_TRUE(advanced == 55 || advanced == 56) << advanced;
    EXPECT_EQ(game.prefs().GetInt("BoomFrame"), 0);
    EXPECT_GE(pictures.size(), 24u);  // every frame of the sequence was on screen
}

TEST(LevelSystem, LevelInfoGiftsAndARestart) {
    GameHarness game;
    game.save = [](PrefStore& p) {
        Progress(3, 0)(p);
        p.SetInt("LevelGift3", 0);
        p.SetFloat("percent", 50.0f);
    };
    game.Start();
    LevelSystem& levels = game.Get<LevelSystem>();
    Inventory& board = game.Get<Inventory>();
    // Level 3's gift: two slots and two lane places, once.
    EXPECT_EQ(board.activeSlot, 7);
    EXPECT_EQ(game.prefs().GetInt("LevelGift3"), 1);
    EXPECT_TRUE(levels.award->activeSelf());
    game.Run(0.5f);
    EXPECT_EQ(board.activeSlot, 7);

    levels.LevelInfo();
    EXPECT_TRUE(levels.levelUp->activeInHierarchy());
    EXPECT_EQ(levels.levelUpText->text, "3");
    EXPECT_EQ(levels.levelUpName->text, "Iron Age");
    EXPECT_EQ(levels.levelUpDate->text, levels.levelDate[3]);
    EXPECT_EQ(levels.levelUpDesc->text, levels.levelDesc[3]);
    EXPECT_TRUE(levels.levelBg[2]->activeSelf());
    levels.LevelUpExit();
    EXPECT_FALSE(levels.levelUp->activeSelf());
    EXPECT_FALSE(levels.award->activeSelf());

    game.Restart();
    LevelSystem& again = game.Get<LevelSystem>();
    EXPECT_EQ(again.levelText->text, "3");
    EXPECT_EQ(again.levelName->text, "Iron Age");
    EXPECT_EQ(again.levelSlider->value(), 50.0f);
    EXPECT_TRUE(again.levelBg[2]->activeSelf());
    EXPECT_EQ(game.Get<Inventory>().activeSlot, 7);
}

// Closed while a new kind was being celebrated: the next start shows the board and merges
// again instead of keeping every slot hidden.
TEST(LevelSystem, AStartEndsACelebrationTheGameWasClosedIn) {
    GameHarness game;
    game.save = [](PrefStore& p) {
        Progress(2, 0, 8)(p);
        p.SetInt("Tutorial", 1);
        p.SetInt("itemMerge", 1);
        p.SetInt("BoomFrame", 1);
        p.SetInt("1", 2);
    };
    game.Start();
    game.Run(0.1f);
    EXPECT_EQ(game.prefs().GetInt("itemMerge"), 0);
    EXPECT_EQ(game.prefs().GetInt("BoomFrame"), 0);
    GameObject* slot = game.Get<Inventory>().gameObject().GetChild(0);
    EXPECT_TRUE(slot->GetComponent<Image>()->enabled());
    EXPECT_TRUE(slot->GetChild(1)->GetComponent<Image>()->enabled());
}

TEST(LevelSystem, TheCoverShowsTheCurrentEra) {
    GameHarness game;
    game.save = Progress(3, 0);
    game.Start();  // the game starts under the cover, dressed in level 3's era
    LoadingScreen& loading = game.Get<LoadingScreen>();
    EXPECT_TRUE(loading.loadingScreenObj->activeSelf());
    EXPECT_TRUE(loading.bg[2]->activeSelf());
    EXPECT_FALSE(loading.bg[0]->activeSelf());
    game.Run(0.1f);
    EXPECT_FALSE(loading.loadingScreenObj->activeSelf());  // gone once the shop is ready
    game.prefs().SetInt("level", 4);
    game.Run(0.1f);
    EXPECT_FALSE(loading.bg[3]->activeSelf());  // only while the cover shows
    loading.loadingScreenObj->SetActive(true);
    game.host.Frame(GameHarness::kFrame);
    EXPECT_TRUE(loading.bg[3]->activeSelf());
}

TEST(LevelSystem, DamagedSavesAndTablesStopTheLevelStepWithOneLine) {
    struct Case {
        const char* what;
        std::function<void(PrefStore&)> save;
        std::function<void(Resources&)> tables;
        std::string line;
    };
    const std::vector<Case> cases = {
        {"level 0",
         [](PrefStore& p) { p.SetInt("level", 0); },
         {},
         "LevelSystem: no name for level 0"},
        {"negative level",
         [](PrefStore& p) { p.SetInt("level", -4); },
         {},
         "LevelSystem: no name for level -4"},
        {"level past the tables",
         [](PrefStore& p) { p.SetInt("level", 40); },
         {},
         "LevelSystem: no name for level 40"},
        {"name table short", [](PrefStore&) {},
         [](Resources& r) { r.AddText("textFiles/levelName", "1\n"); },
         "LevelSystem: no name for level 1"},
        {"target table missing", [](PrefStore&) {},
         [](Resources& r) { r.RemoveText("textFiles/levelReq"); },
         "LevelSystem: no target kind for level 1"},
        {"percent not a number",
         [](PrefStore& p) { p.SetString("percent", "lots"); },
         {},
         "LevelSystem: saved percent \"lots\" is not usable"},
        {"UpgradeLevel not a number",
         [](PrefStore& p) { p.SetString("UpgradeLevel", "x"); },
         {},
         "LevelSystem: saved UpgradeLevel \"x\" is not usable"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameHarness game(1080, c.tables);
        game.save = [&c](PrefStore& p) {
            Progress(1, 3)(p);
            c.save(p);
        };
        game.Start();
        game.Run(1.0f);
        EXPECT_EQ(game.CountLine(c.line), 1) << c.line;
        // No progress is made while the step stops, and the game goes on.
        EXPECT_FALSE(game.Get<LevelSystem>().levelUp->activeSelf());
        EXPECT_NE(game.prefs().GetFloat("percent"), 100.0f);
        EXPECT_EQ(game.Get<Inventory>().items[0].itemId, 1);
        game.Get<Inventory>().AddItem(2, 1);
        EXPECT_EQ(game.Get<Inventory>().items[1].itemId, 2);
    }
}

}  // namespace
}  // namespace qv
