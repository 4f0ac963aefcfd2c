#include "income/Run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/Inventory.h"
#include "income/ItemValue.h"
#include "platform/Device.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Log.h"
#include "platform/PrefStore.h"
#include "platform/Resources.h"
#include "platform/Scene.h"
#include "platform/Text.h"
#include "state/ItemDataBase.h"

namespace qv {
namespace {

// The lane with a pool for kinds 1 to 4; the tables give kinds 1 to 4 a speed and kinds 1 to
// 3 an earning. The board is present but not set up: the lane only reads its capacity.
struct RunFixture : ::testing::Test {
    Log log;
    PrefStore prefs;
    Resources resources;
    Device device;
    Engine engine{
        Services{.prefs = &prefs, .device = &device, .resources = &resources, .log = &log}};
    qv::Run* run = nullptr;
    Inventory* board = nullptr;
    Text* count = nullptr;
    Text* income = nullptr;

    void SetUp() override {
        log.SetEcho(false);
        resources.AddText("textFiles/itemName", "5\nA\nB\nC\nD\n");
        resources.AddText("textFiles/itemPrice", "5\n1\n2\n3\n4\n");
        resources.AddText("textFiles/itemSpeed", "5\n2\n4\n1.5\n1\n");
        resources.AddText("textFiles/itemEarning", "4\n10\n50\n1\n");
        engine.RegisterScene(1, "game", [this](Scene& s) {
            GameObject* db = s.CreateObject("ItemDataBase");
            db->SetTag("ItemDataBase");
            GameObject* finish = s.CreateObject("Finish");
            finish->SetTag("Finish");
            GameObject* inv = s.CreateObject("Inventory");
            inv->SetTag("Inventory");
            board = inv->AddComponent<Inventory>();
            // The lane area at the top of the canvas, a board tile below it.
            GameObject* lane = Box(s, "Start", {0, 0, 500, 200});
            lane->AddComponent<Image>();
            lane->SetTag("Start");
            Box(s, "Tile", {0, 600, 200, 200})->AddComponent<Image>();
            run = lane->AddComponent<qv::Run>();
            run->env = board;
            run->itemDB = db->AddComponent<ItemDataBase>();
            run->itemV = finish->AddComponent<ItemValue>();
            run->slotRunNumberText = s.CreateObject("Count")->AddComponent<Text>("-");
            run->secText = s.CreateObject("Income")->AddComponent<Text>("-");
            GameObject* track = s.CreateObject("Track");
            for (int k = 1; k <= 4; ++k)
                for (int i = 0; i < qv::Run::kRunnersPerKind; ++i) {
                    GameObject* r = s.CreateObject("Runner", track);
                    r->SetTag(std::to_string(k));
                    r->SetActive(false);
                    run->ItemRunner.push_back(r);
                }
        });
        ASSERT_TRUE(engine.LoadScene("game"));
        engine.Frame(0.0f);
        count = run->slotRunNumberText;
        income = run->secText;
        board->slotNumber = 3;
        prefs.SetInt("airGift", 1);
    }
    static GameObject* Box(Scene& s, const char* name, Rect r) {
        GameObject* o = s.CreateObject(name);
        o->rect.anchor = {0, 0};
        o->rect.pivot = {0, 0};
        o->rect.position = {r.x, r.y};
        o->rect.size = {r.w, r.h};
        return o;
    }
    std::string Income() {
        engine.Frame(0.016f);
        return income->text;
    }
    int Shown(int kind) const {
        int n = 0;
        for (int i = 0; i < qv::Run::kRunnersPerKind; ++i)
            n += run->ItemRunner[(kind - 1) * qv::Run::kRunnersPerKind + i]->activeSelf();
        return n;
    }
};

TEST_F(RunFixture, IncomeIsEarningTimesSpeedOverTwentyWithTheActiveDoubles) {
    EXPECT_EQ(Income(), "0.00/sec");
    ASSERT_TRUE(run->Selected(0));  // kind 1: earning 10, speed 2
    EXPECT_EQ(Income(), "1.00/sec");
    prefs.SetInt("x2Speed", 1);
    EXPECT_EQ(Income(), "2.00/sec");
    prefs.SetInt("airGift", 2);
    EXPECT_EQ(Income(), "4.00/sec");
    prefs.SetInt("x2Speed", 0);
    EXPECT_EQ(Income(), "2.00/sec");
    prefs.SetInt("airGift", 1);
    ASSERT_TRUE(run->Selected(1));  // kind 2: 50 * 4 / 20
    EXPECT_EQ(Income(), "11.00/sec");
    run->second = " a second";
    EXPECT_EQ(Income(), "11.00 a second");
}

TEST_F(RunFixture, RateTakesTheLapFactorInSinglePrecision) {
    // Kind 3 earns 1 at speed 1.5: 0.075 a second. 10 / 1.5 rounded to a float lies below
    // 20 / 3, so the rate lies just above 0.075 and the label rounds up.
    ASSERT_TRUE(run->Selected(2));
    EXPECT_EQ(Income(), "0.08/sec");
}

TEST_F(RunFixture, RunnersAreShownAndCalledBackInPoolOrder) {
    ASSERT_TRUE(run->Selected(0));
    ASSERT_TRUE(run->Selected(0));
    ASSERT_TRUE(run->Selected(1));
    EXPECT_EQ(count->text, "3/3");
    EXPECT_EQ(run->slotRunNumber, 3);
    EXPECT_TRUE(run->ItemRunner[0]->activeSelf());
    EXPECT_TRUE(run->ItemRunner[1]->activeSelf());
    EXPECT_FALSE(run->ItemRunner[2]->activeSelf());
    EXPECT_TRUE(run->ItemRunner[15]->activeSelf());
    EXPECT_EQ(Shown(2), 1);
    const double both = run->total;

    run->Remove(0);  // the first shown runner of kind 1 goes
    EXPECT_FALSE(run->ItemRunner[0]->activeSelf());
    EXPECT_TRUE(run->ItemRunner[1]->activeSelf());
    EXPECT_EQ(count->text, "2/3");
    EXPECT_EQ(both - run->total, 1.0);  // exactly the rate a kind-1 runner added
    ASSERT_TRUE(run->Selected(0));      // the freed first entry is the next one out
    EXPECT_TRUE(run->ItemRunner[0]->activeSelf());

    run->Remove(0);
    run->Remove(0);
    run->Remove(1);
    EXPECT_EQ(run->slotRunNumber, 0);
    EXPECT_EQ(run->total, 0.0);
    EXPECT_EQ(count->text, "0/3");
    EXPECT_EQ(Income(), "0.00/sec");
}

TEST_F(RunFixture, WithTheWholePoolOutTheRateIsStillAddedButNoRunnerShows) {
    board->slotNumber = 20;
    for (int i = 0; i < qv::Run::kRunnersPerKind; ++i) ASSERT_TRUE(run->Selected(0));
    EXPECT_EQ(count->text, "15/20");
    EXPECT_TRUE(run->Selected(0));
    EXPECT_EQ(run->slotRunNumber, 15);
    EXPECT_EQ(count->text, "15/20");
    EXPECT_EQ(Income(), "16.00/sec");
    // Calling back takes a rate away even when it finds no runner to hide.
    for (int i = 0; i < qv::Run::kRunnersPerKind; ++i) run->Remove(0);
    EXPECT_EQ(Shown(1), 0);
    EXPECT_EQ(Income(), "1.00/sec");
    run->Remove(0);
    EXPECT_EQ(run->slotRunNumber, 0);
    EXPECT_EQ(Income(), "0.00/sec");
}

TEST_F(RunFixture, KindWithoutPoolSpeedOrEarningIsRefusedAndChangesNothing) {
    ASSERT_TRUE(run->Selected(0));
    run->ItemRunner.resize(3 * qv::Run::kRunnersPerKind - 1);  // kind 3's pool is one short
    for (int a : {2, 3, 4, 40, -1, -2, 2147483647}) {
        EXPECT_FALSE(run->Selected(a)) << a;  // 3: no full pool; 4: no earning; 5: nothing
        run->Remove(a);
    }
    EXPECT_EQ(run->slotRunNumber, 1);
    EXPECT_EQ(count->text, "1/3");
    EXPECT_EQ(Income(), "1.00/sec");
    EXPECT_EQ(Shown(3), 0);
    // A lane without its tables admits nothing either.
    run->itemV = nullptr;
    EXPECT_FALSE(run->Selected(0));
    EXPECT_EQ(run->slotRunNumber, 1);
}

TEST_F(RunFixture, ReleaseOverTheLaneWhileCarryingIsTheDrop) {
    // Passing over the lane with the finger down is no drop.
    board->draggedItemBool = true;
    engine.PointerPress({100, 700});
    engine.PointerMove({100, 100});
    engine.PointerMove({100, 700});
    engine.Frame(0.016f);
    EXPECT_EQ(prefs.GetInt("ItemCome"), 0);
    EXPECT_TRUE(board->draggedItemBool);
    // Released over the lane: the board takes the item back and asks for a runner.
    engine.PointerMove({100, 100});
    engine.PointerRelease();
    engine.Frame(0.016f);
    EXPECT_EQ(prefs.GetInt("ItemCome"), 1);
    EXPECT_FALSE(board->draggedItemBool);
}

TEST_F(RunFixture, ReleaseOverTheLaneWithNothingCarriedChangesNothing) {
    engine.PointerPress({100, 100});
    engine.PointerRelease();
    engine.Frame(0.016f);
    EXPECT_EQ(prefs.GetInt("ItemCome"), 0);
    EXPECT_EQ(run->slotRunNumber, 0);
}

TEST_F(RunFixture, CountLabelShowsRunnersOutAgainstTheCapacity) {
    board->slotNumber = 5;
    run->SlotRunNumberUpdate();
    EXPECT_EQ(count->text, "0/5");
    ASSERT_TRUE(run->Selected(1));
    EXPECT_EQ(count->text, "1/5");
}

}  // namespace
}  // namespace qv
