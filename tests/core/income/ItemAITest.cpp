#include "income/ItemAI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/PrefStore.h"
#include "platform/Resources.h"
#include "platform/Scene.h"
#include "state/ItemDataBase.h"

namespace qv {
namespace {

// A square loop of 5 units a side (20 a lap) inside a track drawn 40 pixels to the unit, and
// a few runners on it.
struct ItemAIFixture : ::testing::Test {
    Log log;
    PrefStore prefs;
    Resources resources;
    Engine engine{Services{.prefs = &prefs, .resources = &resources, .log = &log}};
    GameObject* track = nullptr;
    std::vector<GameObject*> loop;
    GameObject* single = nullptr;

    // Exact in binary and short enough to be one engine step: steps of 0.25 at speed 16.
    static constexpr float kFrame = 1.0f / 64.0f;

    void SetUp() override {
        log.SetEcho(false);
        resources.AddText("textFiles/itemName", "4\nOne\nTwo\nThree\n");
        resources.AddText("textFiles/itemPrice", "4\n10\n20\n30\n");
        resources.AddText("textFiles/itemSpeed", "3\n16\n4\n");  // kind 3 has no speed
        engine.RegisterScene(1, "game", [this](Scene& s) {
            s.CreateObject("ItemDataBase")->SetTag("ItemDataBase");
            s.FindWithTag("ItemDataBase")->AddComponent<ItemDataBase>();
            track = s.CreateObject("Track");
            track->rect.anchor = {0, 0};
            track->rect.pivot = {0, 0};
            track->rect.position = {123.4f, 567.8f};
            track->rect.size = {400, 400};
            track->rect.unitScale = 40.0f;
            for (Vec2 p : {Vec2{1, 1}, Vec2{6, 1}, Vec2{6, 6}, Vec2{1, 6}})
                loop.push_back(Point(s, track, p));
            single = Point(s, track, {4, 4});
        });
        ASSERT_TRUE(engine.LoadScene("game"));
        engine.Frame(0.0f);
    }
    static GameObject* Point(Scene& s, GameObject* parent, Vec2 p) {
        GameObject* o = s.CreateObject("Waypoint", parent);
        o->rect.anchor = {0, 0};
        o->rect.position = p;
        return o;
    }
    // A hidden runner of the pool, as the lane would hold it.
    ItemAI* Runner(const std::string& tag, std::vector<GameObject*> waypoints) {
        GameObject* r = engine.scene()->CreateObject("Runner", track);
        r->SetTag(tag);
        r->SetActive(false);
        ItemAI* ai = r->AddComponent<ItemAI>();
        ai->waypoints = std::move(waypoints);
        return ai;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(kFrame);
    }
    static void ExpectAt(const ItemAI* ai, Vec2 p) {
        const Vec2 at = ai->gameObject().SpacePosition();
        EXPECT_NEAR(at.x, p.x, 1e-3f);
        EXPECT_NEAR(at.y, p.y, 1e-3f);
    }
};

TEST_F(ItemAIFixture, SpeedComesFromTheCatalogueEntryOfTheTagsKind) {
    ItemAI* one = Runner("1", loop);
    ItemAI* two = Runner("2", loop);
    one->gameObject().SetActive(true);
    two->gameObject().SetActive(true);
    engine.Frame(kFrame);
    EXPECT_EQ(one->defaultSpeed, 16.0f);
    EXPECT_EQ(one->moveSpeed, 16.0f);
    EXPECT_EQ(two->defaultSpeed, 4.0f);
    EXPECT_NE(one->itemDB, nullptr);
}

TEST_F(ItemAIFixture, RunnerWalksTheLoopAndClosesIt) {
    ItemAI* ai = Runner("1", loop);
    ai->gameObject().SetActive(true);
    ExpectAt(ai, {1, 1});  // placed on the first waypoint when shown
    EXPECT_NEAR(ai->gameObject().WorldPosition().x, 123.4f + 40.0f, 1e-3f);  // canvas pixels
    engine.Frame(kFrame);  // already there: on to the next
    EXPECT_EQ(ai->waypointIndex, 1);
    Frames(10);
    ExpectAt(ai, {3.5f, 1});
    Frames(10);
    ExpectAt(ai, {6, 1});
    EXPECT_EQ(ai->waypointIndex, 2);
    Frames(40);
    ExpectAt(ai, {1, 6});
    EXPECT_EQ(ai->waypointIndex, 0);  // after the last waypoint, back to the first
    Frames(10);
    ExpectAt(ai, {1, 3.5f});
    Frames(10);
    ExpectAt(ai, {1, 1});
    EXPECT_EQ(ai->waypointIndex, 1);
    // 20 units at speed 16: the next lap takes exactly 80 frames of 1/64 s.
    Frames(79);
    EXPECT_EQ(ai->waypointIndex, 0);
    Frames(1);
    EXPECT_EQ(ai->waypointIndex, 1);
}

TEST_F(ItemAIFixture, DoubleSpeedTakesEffectFromTheNextFrame) {
    ItemAI* ai = Runner("1", loop);
    ai->gameObject().SetActive(true);
    Frames(5);  // four steps along the first side
    ExpectAt(ai, {2, 1});
    prefs.SetInt("x2Speed", 1);
    engine.Frame(kFrame);  // this step still used the old speed
    ExpectAt(ai, {2.25f, 1});
    EXPECT_EQ(ai->moveSpeed, 32.0f);
    engine.Frame(kFrame);
    ExpectAt(ai, {2.75f, 1});
    prefs.SetInt("x2Speed", 2);  // only 1 means double speed
    Frames(2);
    ExpectAt(ai, {3.5f, 1});
    EXPECT_EQ(ai->moveSpeed, 16.0f);
}

TEST_F(ItemAIFixture, RunnerShownAgainStartsFromTheFirstWaypoint) {
    ItemAI* ai = Runner("1", loop);
    ai->gameObject().SetActive(true);
    Frames(31);
    EXPECT_EQ(ai->waypointIndex, 2);
    ai->gameObject().SetActive(false);
    Frames(3);
    ai->gameObject().SetActive(true);
    EXPECT_EQ(ai->waypointIndex, 0);
    ExpectAt(ai, {1, 1});
    Frames(3);
    ExpectAt(ai, {1.5f, 1});
}

TEST_F(ItemAIFixture, LoopOfOneWaypointKeepsTheRunnerOnIt) {
    ItemAI* ai = Runner("1", {single});
    ai->gameObject().SetActive(true);
    Frames(5);
    ExpectAt(ai, {4, 4});
    EXPECT_EQ(ai->waypointIndex, 0);
}

TEST_F(ItemAIFixture, RunnerUnderAFarParentStillPassesItsWaypoints) {
    // Converting a point to this parent's space and back is off by more than the arrival
    // distance, so arrival must be judged on the point stepped to.
    GameObject* far = engine.scene()->CreateObject("FarTrack");
    far->rect.anchor = {0, 0};
    far->rect.pivot = {0, 0};
    far->rect.position = {1325.82f, 0};
    far->rect.size = {10, 10};
    GameObject* a = engine.scene()->CreateObject("A");
    a->rect.anchor = {0, 0};
    a->rect.position = {300.3f, 10};
    GameObject* b = engine.scene()->CreateObject("B");
    b->rect.anchor = {0, 0};
    b->rect.position = {301.3f, 10};
    ItemAI* ai = Runner("1", {a, b});
    ai->gameObject().SetParent(far);
    ai->gameObject().rect.anchor = {0, 0};
    ai->gameObject().SetActive(true);
    Frames(3);
    EXPECT_EQ(ai->waypointIndex, 1);
    EXPECT_NEAR(ai->gameObject().SpacePosition().x, 300.8f, 1e-3f);
    Frames(3);
    EXPECT_EQ(ai->waypointIndex, 0);
}

TEST_F(ItemAIFixture, RunnerWithoutKindSpeedOrTrackStandsStill) {
    ItemAI* notANumber = Runner("Runner", loop);
    ItemAI* noSpeed = Runner("3", loop);
    ItemAI* negative = Runner("-1", loop);
    ItemAI* noTrack = Runner("1", {});
    ItemAI* holed = Runner("1", {loop[0], nullptr});
    for (ItemAI* ai : {notANumber, noSpeed, negative, noTrack, holed})
        ai->gameObject().SetActive(true);
    const Vec2 trackStart = noTrack->gameObject().SpacePosition();
    Frames(20);
    for (ItemAI* ai : {notANumber, noSpeed, negative}) {
        EXPECT_EQ(ai->moveSpeed, 0.0f);
        ExpectAt(ai, {1, 1});
    }
    ExpectAt(noTrack, trackStart);
    ExpectAt(holed, {1, 1});
    EXPECT_EQ(holed->waypointIndex, 1);  // waits at the hole
}

}  // namespace
}  // namespace qv
