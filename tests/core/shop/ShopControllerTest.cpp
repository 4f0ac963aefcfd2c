/*
 * Checks how ShopController turns the name pending in "UpgradeCompleted" into progress: one more
 * background, the next start and finish lines, a further board slot or a higher lane limit. The
 * first tests use a bare scene with the controller and plain objects, so what they see comes from
 * the controller alone; the later ones run the saved game, where track and board react too. In
 * both, a name is written to the preferences, a frame runs, and the shown objects are compared
 * with the saved indices. Since every upgrade shares one key, each needs its own frame before the
 * next name is written.
 */
#include "shop/ShopController.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "board/Inventory.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/PrefStore.h"
#include "platform/Resources.h"
#include "platform/Scene.h"
#include "platform/Text.h"
#include "scenes/game/ShopControllerBuilder.h"
#include "support/GameHarness.h"
#include "support/SavedBoardGame.h"

namespace qv {
namespace {

using Shown = std::vector<bool>;
using Saved = std::vector<std::pair<std::string, PrefStore::Value>>;

// Reads each object's own flag in array order, so a parent's state plays no part and two results
// can be compared position by position.
Shown ShownOf(const std::vector<GameObject*>& objects) {
    Shown out;
    for (const GameObject* o : objects) out.push_back(o->activeSelf());
    return out;
}

// A bare scene: the three arrays as plain objects, shown as the scene sets them, and the
// applier. Nothing else reacts to what it shows or hides.
struct Bare {
    // The log, preferences and resources stand before the engine, which is given their addresses.
    // Members are built in this order and destroyed in reverse, so the three outlive the engine
    // that points at them.
    Log log;
    PrefStore prefs;
    Resources resources;
    Engine engine{Services{.prefs = &prefs, .resources = &resources, .log = &log}};
    ShopController* controller = nullptr;

    Bare(Shown backgrounds, Shown starts, Shown finishes, const Saved& saved) {
        log.SetEcho(false);
        // Each value is stored under the type it holds, with no conversion. The damaged-save cases
        // depend on this: the text "2" has to arrive as a string, not as the number 2.
        for (const auto& [key, value] : saved) {
            if (const auto* i = std::get_if<std::int32_t>(&value)) prefs.SetInt(key, *i);
            if (const auto* f = std::get_if<float>(&value)) prefs.SetFloat(key, *f);
            if (const auto* s = std::get_if<std::string>(&value)) prefs.SetString(key, *s);
        }
        // The lambda captures the constructor's parameters by reference, so the scene has to be
        // built before the constructor returns, as the load and the frame below ensure.
        engine.RegisterScene(1, "shop", [&](Scene& s) {
            GameObject* holder = s.CreateObject("ShopController");
            holder->SetTag("ShopController");
            controller = holder->AddComponent<ShopController>();
            auto make = [&s](const char* name, const Shown& shown) {
                std::vector<GameObject*> out;
                for (bool on : shown) {
                    // The number is taken before the push, so it equals the object's index in its
                    // array: "Finish 0" is the first finish line.
                    GameObject* o = s.CreateObject(name + std::to_string(out.size()));
                    o->SetActive(on);
                    out.push_back(o);
                }
                return out;
            };
            controller->Background = make("Background ", backgrounds);
            controller->start = make("Start ", starts);
            controller->Finish = make("Finish ", finishes);
        });
        EXPECT_TRUE(engine.LoadScene("shop"));
        // A name pending in the saved values is applied here already, so a test sees its effect as
        // soon as a Bare exists.
        engine.Frame(1.0f / 60.0f);  // on start, then the first frame's poll
    }
    Shown backgrounds() const { return ShownOf(controller->Background); }
    Shown starts() const { return ShownOf(controller->start); }
    Shown finishes() const { return ShownOf(controller->Finish); }
    // Returns an optional so that a key that was never written can be told apart from one holding
    // 0.
    std::optional<PrefStore::Value> Get(const char* key) const { return prefs.Get(key); }
};

const Shown kFirstOfFour{true, false, false, false};

TEST(ShopController, AppliesThePendingUpgradeByItsExactName) {
    struct Case {
        const char* what;
        Saved saved;
        Shown backgrounds, starts, finishes;  // as the scene shows them
        Shown backgroundsAfter, startsAfter, finishesAfter;
        Saved after;  // keys expected after the frame; absent ones stay unwritten
    };
    const Shown none{false, false, false, false};
    const Shown second{false, true, false, false};
    const Shown last{false, false, false, true};
    // Backgrounds add up while lines move. With entries 0 and 1 shown, the next background is the
    // first hidden one, 2, and "Background" becomes 2 with all three shown. A line at entry 0
    // hides it, shows entry 1 and saves 1. At the end of an array nothing changes and the key
    // keeps the last index, such as 3 of four.
    const std::vector<Case> cases = {
        {"nothing pending",
         {{"UpgradeCompleted", " "}},
         {true, false, false},
         kFirstOfFour,
         kFirstOfFour,
         {true, false, false},
         kFirstOfFour,
         kFirstOfFour,
         {}},
        {"the next background",
         {{"UpgradeCompleted", "Backgrounds"}},
         {true, true, false},
         kFirstOfFour,
         kFirstOfFour,
         {true, true, true},
         kFirstOfFour,
         kFirstOfFour,
         {{"Background", 2}}},
        {"every background shown already",
         {{"UpgradeCompleted", "Backgrounds"}, {"Background", 2}},
         {true, true, true},
         kFirstOfFour,
         kFirstOfFour,
         {true, true, true},
         kFirstOfFour,
         kFirstOfFour,
         {{"Background", 2}}},
        {"the longer track",
         {{"UpgradeCompleted", "Line"}},
         {true, false, false},
         kFirstOfFour,
         kFirstOfFour,
         {true, false, false},
         second,
         second,
         {{"Start", 1}, {"Finish", 1}}},
        {"both lines at their last entries",
         {{"UpgradeCompleted", "Line"}, {"Start", 3}, {"Finish", 3}},
         {true, false, false},
         none,
         none,
         {true, false, false},
         last,
         last,
         {{"Start", 3}, {"Finish", 3}}},
        // Only the first shown marker moves on; a second one shown by the scene stays.
        {"two finish lines shown",
         {{"UpgradeCompleted", "Line"}},
         {true, false, false},
         kFirstOfFour,
         {true, false, true, false},
         {true, false, false},
         second,
         {false, true, true, false},
         {{"Start", 1}, {"Finish", 1}}},
        // More start lines than finish lines: each array moves on by its own entries.
        {"the finish at its last, the start not",
         {{"UpgradeCompleted", "Line"}, {"Finish", 1}},
         {true, false, false},
         kFirstOfFour,
         {false, false},
         {true, false, false},
         second,
         {false, true},
         {{"Start", 1}, {"Finish", 1}}},
        {"a name in the wrong case",
         {{"UpgradeCompleted", "backgrounds"}},
         {true, false, false},
         kFirstOfFour,
         kFirstOfFour,
         {true, false, false},
         kFirstOfFour,
         kFirstOfFour,
         {}},
        {"a missing key reads as the empty name",
         {},
         {true, false, false},
         kFirstOfFour,
         kFirstOfFour,
         {true, false, false},
         kFirstOfFour,
         kFirstOfFour,
         {}},
        {"a name with a trailing space",
         {{"UpgradeCompleted", "Line "}},
         {true, false, false},
         kFirstOfFour,
         kFirstOfFour,
         {true, false, false},
         kFirstOfFour,
         kFirstOfFour,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bare scene(c.backgrounds, c.starts, c.finishes, c.saved);
        // The upgrade was applied while the scene was being built, so these three frames must
        // change nothing. If the name stayed pending, "the longer track" would go on past entry 1
        // and end with a higher index.
        for (int frame = 0; frame < 3; ++frame) scene.engine.Frame(1.0f / 60.0f);
        EXPECT_EQ(scene.backgrounds(), c.backgroundsAfter);
        EXPECT_EQ(scene.starts(), c.startsAfter);
        EXPECT_EQ(scene.finishes(), c.finishesAfter);
        // The single space means that nothing is pending. It is expected in every case, so an
        // unknown name such as "Line " is cleared without effect, and a missing key is filled in.
        EXPECT_EQ(scene.prefs.GetString("UpgradeCompleted"), " ");
        for (const char* key : {"Background", "Start", "Finish"}) {
            // Stays empty when the case lists no value for the key, and the comparison below then
            // demands that the key was never written. A listed value must match in type as well as
            // in number.
            std::optional<PrefStore::Value> expected;
            for (const auto& [k, v] : c.after)
                if (k == key) expected = v;
            EXPECT_EQ(scene.Get(key), expected) << key;
        }
        // The length follows the finish array and not the start array: the case with four starts
        // and two finishes expects 2.
        EXPECT_EQ(scene.prefs.GetInt("LineLength"), static_cast<int>(c.finishes.size()));
    }
}

// A restored save shows its entries beside what the scene shows by default; the next
// background is the first one not shown, even below the restored one.
TEST(ShopController, RestoredEntriesJoinTheScenesDefaults) {
    // The saved entry is shown in addition to the default, with nothing in between filled in:
    // background 2 joins background 0 and leaves 1 hidden.
    Bare scene({true, false, false, false}, kFirstOfFour, kFirstOfFour,
               {{"UpgradeCompleted", " "}, {"Background", 2}, {"Start", 2}, {"Finish", 3}});
    EXPECT_EQ(scene.backgrounds(), (Shown{true, false, true, false}));
    EXPECT_EQ(scene.starts(), (Shown{true, false, true, false}));
    EXPECT_EQ(scene.finishes(), (Shown{true, false, false, true}));
    EXPECT_EQ(scene.prefs.GetInt("LineLength"), 4);

    // Entries 0 and 2 are shown, so the first hidden one is 1 and the saved index goes down from 2
    // to 1. The second upgrade finds 0 to 2 shown and takes 3. Counting on from the saved index
    // would give 3 first and never fill the gap.
    scene.prefs.SetString("UpgradeCompleted", "Backgrounds");
    scene.engine.Frame(1.0f / 60.0f);
    EXPECT_EQ(scene.backgrounds(), (Shown{true, true, true, false}));
    EXPECT_EQ(scene.prefs.GetInt("Background"), 1);
    scene.prefs.SetString("UpgradeCompleted", "Backgrounds");
    scene.engine.Frame(1.0f / 60.0f);
    EXPECT_EQ(scene.backgrounds(), (Shown{true, true, true, true}));
    EXPECT_EQ(scene.prefs.GetInt("Background"), 3);
    EXPECT_EQ(scene.prefs.GetString("UpgradeCompleted"), " ");
}

// A damaged save never reaches past an array: its entry is skipped, with one line naming
// the key, and the scene's defaults carry on.
TEST(ShopController, DamagedSavedIndicesAreSkippedAndLogged) {
    struct Case {
        const char* key;
        PrefStore::Value value;
        const char* logged;
    };
    // Valid indices run from 0 to the array's length less one, so 3 is the first bad value for
    // three backgrounds, and the largest 32-bit number must be refused as well. Text and floats
    // are refused even when they would convert to a valid index, as "2" and 1.0 would.
    const std::vector<Case> cases = {
        {"Background", -1, "ShopController: saved Background -1 names no entry of 3"},
        {"Background", 3, "ShopController: saved Background 3 names no entry of 3"},
        {"Start", 2147483647, "ShopController: saved Start 2147483647 names no entry of 4"},
        {"Finish", std::string("2"), "ShopController: saved Finish is not a whole number"},
        {"Finish", 1.0f, "ShopController: saved Finish is not a whole number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.logged);
        Bare scene({true, false, false}, kFirstOfFour, kFirstOfFour,
                   {{"UpgradeCompleted", " "}, {c.key, c.value}});
        EXPECT_EQ(scene.backgrounds(), (Shown{true, false, false}));
        EXPECT_EQ(scene.starts(), kFirstOfFour);
        EXPECT_EQ(scene.finishes(), kFirstOfFour);
        // Comparing the whole log proves that the line was written once and that nothing else was
        // reported.
        EXPECT_EQ(scene.log.Lines(), std::vector<std::string>{c.logged});
        EXPECT_EQ(scene.prefs.GetInt("LineLength"), 4);

        // Upgrades still work from what is shown.
        scene.prefs.SetString("UpgradeCompleted", "Line");
        scene.engine.Frame(1.0f / 60.0f);
        scene.prefs.SetString("UpgradeCompleted", "Backgrounds");
        scene.engine.Frame(1.0f / 60.0f);
        EXPECT_EQ(scene.finishes(), (Shown{false, true, false, false}));
        EXPECT_EQ(scene.prefs.GetInt("Finish"), 1);
        EXPECT_EQ(scene.backgrounds(), (Shown{true, true, false}));
        EXPECT_EQ(scene.prefs.GetInt("Background"), 1);
    }
}

using testing::GameHarness;
using testing::SavedBoardGame;

// These two upgrades change numbers rather than shown objects: the board goes from 5 active slots
// to 6, and the lane limit becomes 4. Each has to reach both the preferences and what the running
// game holds or displays.
TEST(ShopController, SlotAndLanePlaceUpgradesGrowTheBoard) {
    SavedBoardGame game;
    Inventory& board = game.Get<Inventory>();
    PrefStore& p = game.prefs();
    // The numbers expected below all count on from five slots, so a different starting save stops
    // the test here.
    ASSERT_EQ(board.activeSlot, 5);

    p.SetString("UpgradeCompleted", "Slot");
    game.host.Frame(GameHarness::kFrame);
    EXPECT_EQ(board.activeSlot, 6);
    EXPECT_EQ(p.GetInt("activeSlot"), 6);
    EXPECT_EQ(board.gameObject().childCount(), 7);
    EXPECT_EQ(p.GetString("UpgradeCompleted"), " ");

    p.SetString("UpgradeCompleted", "RunItemLimit");
    game.host.Frame(GameHarness::kFrame);
    EXPECT_EQ(p.GetInt("SlotNumber"), 4);
    // The label must follow in the same frame as the saved limit; its second number is that limit.
    EXPECT_EQ(game.scene().Find("LaneInfo/RunCountText")->GetComponent<Text>()->text, "0/4");
    EXPECT_EQ(p.GetString("UpgradeCompleted"), " ");

    // Applied once: the next frames leave the board as it is.
    game.Run(0.5f);
    EXPECT_EQ(board.activeSlot, 6);
    EXPECT_EQ(p.GetInt("SlotNumber"), 4);
}

// In the game one start and one finish line show at a time, whatever was saved, and the
// runners leave from the shown start.
TEST(ShopController, TheTrackShowsOneStartAndOneFinish) {
    // Follows the lines through two upgrades with a restart between them, from entry 0 to 1 and
    // then to 2, checking that the track's tag lookup and first waypoint go along.
    SavedBoardGame game;
    ShopController& controller = game.Get<ShopController>();
    PrefStore& p = game.prefs();
    EXPECT_EQ(p.GetInt("LineLength"), 4);
    EXPECT_EQ(ShownOf(controller.Finish), kFirstOfFour);
    EXPECT_EQ(ShownOf(controller.start), kFirstOfFour);
    GameObject* entry = game.scene().Find("Track/Waypoints/Waypoint 0");
    ASSERT_NE(entry, nullptr);
    // A copy of the position, taken before the upgrade, because the same waypoint object is read
    // again after it has moved.
    const Vec2 firstEntry = entry->SpacePosition();

    p.SetString("UpgradeCompleted", "Line");
    game.host.Frame(GameHarness::kFrame);
    EXPECT_EQ(ShownOf(controller.Finish), (Shown{false, true, false, false}));
    EXPECT_EQ(ShownOf(controller.start), (Shown{false, true, false, false}));
    // A search by tag has to find the line now shown and no other; a second match would leave it
    // open which finish is meant.
    EXPECT_EQ(game.scene().FindWithTag("Finish"), controller.Finish[1]);
    EXPECT_EQ(game.scene().FindAllWithTag("Finish").size(), 1u);
    // The start moved on along the top straight, and the runners' first waypoint with it.
    EXPECT_GT(entry->SpacePosition().x, firstEntry.x);
    EXPECT_FLOAT_EQ(entry->SpacePosition().y, firstEntry.y);

    // After a restart the saved lines show alone, and the next upgrade goes on from them.
    game.Restart();
    // The controller is looked up again after the restart instead of being reached through the
    // earlier reference.
    EXPECT_EQ(ShownOf(game.Get<ShopController>().Finish), (Shown{false, true, false, false}));
    EXPECT_EQ(ShownOf(game.Get<ShopController>().start), (Shown{false, true, false, false}));
    p.SetString("UpgradeCompleted", "Line");
    game.host.Frame(GameHarness::kFrame);
    EXPECT_EQ(p.GetInt("Finish"), 2);
    EXPECT_EQ(p.GetInt("Start"), 2);
    EXPECT_EQ(ShownOf(game.Get<ShopController>().Finish), (Shown{false, false, true, false}));
}

// In the game, showing a background brings back the ones before it, so a restored look is
// followed by the one after it; only the newest one paints.
TEST(ShopController, TheTrackShowsItsNewestBackground) {
    // With 2 saved, entries 0, 1 and 2 all count as shown, unlike in the bare scene, where 1
    // stayed hidden. That is why the next upgrade leads to 3 and not back to 1.
    SavedBoardGame game([](PrefStore& p) { p.SetInt("Background", 2); });
    const std::vector<GameObject*>& looks = game.Get<ShopController>().Background;
    ASSERT_GE(looks.size(), 4u);
    // Looks at the first child of each background and at its state in the hierarchy, which is
    // false when any parent is hidden. This separates a look that is merely switched on from the
    // one that paints.
    auto painted = [&looks] {
        Shown out;
        for (const GameObject* look : looks) out.push_back(look->GetChild(0)->activeInHierarchy());
        return out;
    };
    Shown expected(looks.size(), false);
    for (std::size_t i = 0; i <= 2; ++i) expected[i] = true;
    EXPECT_EQ(ShownOf(looks), expected);
    Shown newest(looks.size(), false);
    newest[2] = true;
    EXPECT_EQ(painted(), newest);

    // Entry 3 takes over the painting from entry 2, so exactly one position in the expected list
    // is true before and after.
    game.prefs().SetString("UpgradeCompleted", "Backgrounds");
    game.host.Frame(GameHarness::kFrame);
    EXPECT_EQ(game.prefs().GetInt("Background"), 3);
    newest[2] = false;
    newest[3] = true;
    EXPECT_EQ(painted(), newest);
}

// The shop button's badge waits hidden for the free-item advert; upgrades leave it alone.
TEST(ShopController, TheFreeItemBadgeSitsHiddenOnTheShopButton) {
    SavedBoardGame game;
    GameObject* button = game.scene().Find("BottomBar/ShopButton");
    ASSERT_NE(button, nullptr);
    // The builder has to return the same object that the controller holds in freeItemIcon,
    // parented to the button it was given.
    GameObject* badge = game::BuildFreeItemBadge(game.scene(), *button);
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->parent(), button);
    EXPECT_FALSE(badge->activeSelf());
    ShopController& controller = game.Get<ShopController>();
    EXPECT_EQ(controller.freeItemIcon, badge);

    // The badge is switched on by hand first, since a hidden badge could not show whether an
    // upgrade had hidden it. One frame per name lets each of the four upgrades be applied.
    badge->SetActive(true);
    for (const char* upgrade : {"Backgrounds", "Line", "Slot", "RunItemLimit"}) {
        game.prefs().SetString("UpgradeCompleted", upgrade);
        game.host.Frame(GameHarness::kFrame);
    }
    EXPECT_TRUE(badge->activeSelf());
    EXPECT_EQ(controller.freeItemIcon, badge);
}

}  // namespace
}  // namespace qv
