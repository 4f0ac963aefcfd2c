#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include <string>
#include <vector>

#include "platform/Button.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/TriggerZone.h"

namespace qv {
namespace {

using Journal = std::vector<std::string>;

// Writes every phase it receives into a shared journal.
class PhaseProbe : public Component {
    QV_COMPONENT(PhaseProbe)
  public:
    PhaseProbe(Journal& j, std::string id) : j_(j), id_(std::move(id)) {}
    void OnCreate() override { j_.push_back(id_ + ".create"); }
    void OnStart() override { j_.push_back(id_ + ".start"); }
    void OnEnable() override { j_.push_back(id_ + ".enable"); }
    void OnDisable() override { j_.push_back(id_ + ".disable"); }
    void Update(float) override {
        j_.push_back(id_ + ".update");
        if (onUpdate) onUpdate();
    }
    void FixedUpdate(float) override { j_.push_back(id_ + ".fixed"); }
    void OnTriggerEnter(GameObject& other) override { j_.push_back(id_ + ".enter:" + other.tag()); }
    std::function<void()> onUpdate;

    unsigned PointerEvents() const override { return pointerMask; }
    unsigned pointerMask = 0;
    void OnPointerDown(const PointerEventData&) override { Note("down"); }
    void OnPointerUp(const PointerEventData&) override { Note("up"); }
    void OnPointerEnter(const PointerEventData&) override { Note("penter"); }
    void OnPointerExit(const PointerEventData&) override { Note("pexit"); }
    void OnDrag(const PointerEventData&) override { Note("drag"); }
    void OnEndDrag(const PointerEventData&) override { Note("enddrag"); }
    void OnPointerClick(const PointerEventData&) override { Note("click"); }

  private:
    void Note(const char* what) {
        j_.push_back(id_ + "." + what + (engine().primaryHeld() ? "(held)" : ""));
    }
    Journal& j_;
    std::string id_;
};

void PhaseProbe::Register(ComponentRegistry&) {}

struct EngineFixture : ::testing::Test {
    Log log;
    Engine engine{Services{.log = &log}};
    Journal j;

    void Load(std::function<void(Scene&)> build) {
        engine.RegisterScene(0, "test", std::move(build));
        ASSERT_TRUE(engine.LoadScene("test"));
        engine.Frame(0.0f);
    }
    std::vector<std::string> Take() { return std::exchange(j, {}); }
    GameObject* Box(Scene& s, const char* name, Rect r, GameObject* parent = nullptr) {
        GameObject* o = s.CreateObject(name, parent);
        o->rect.anchor = {0, 0};
        o->rect.pivot = {0, 0};
        o->rect.position = {r.x, r.y};
        o->rect.size = {r.w, r.h};
        return o;
    }
};

TEST_F(EngineFixture, SceneLoadCreatesInCreationOrderThenStartsBeforeFirstFrame) {
    engine.RegisterScene(0, "test", [&](Scene& s) {
        s.CreateObject("a")->AddComponent<PhaseProbe>(j, "a");
        s.CreateObject("b")->AddComponent<PhaseProbe>(j, "b");
        j.push_back("built");
    });
    engine.LoadScene("test");
    engine.Frame(0.01f);  // below one fixed step
    EXPECT_EQ(Take(), (Journal{"built", "a.create", "a.enable", "b.create", "b.enable", "a.start",
                               "b.start", "a.update", "b.update"}));
    EXPECT_EQ(engine.loadedSceneName(), "test");
}

// A scene in parts with no time to spare builds one part a frame; until it is whole nothing
// of it runs, draws or takes a touch, and a tap made meanwhile reaches the finished scene.
TEST_F(EngineFixture, SceneInPartsBuildsAPartAFrameAndHoldsTouchesUntilWhole) {
    int presented = 0;
    engine.SetPresenter([&](const DrawList&) { ++presented; });
    engine.SetSceneBuildBudget(0.0);
    SceneParts parts;
    parts.push_back([&](Scene& s) {
        j.push_back("part 1");
        GameObject* o = Box(s, "a", {0, 0, 100, 100});
        o->AddComponent<Image>();
        o->AddComponent<PhaseProbe>(j, "a")->pointerMask = kPointerDown | kPointerClick;
    });
    parts.push_back([&](Scene&) { j.push_back("part 2"); });
    parts.push_back([&](Scene& s) {
        j.push_back("part 3");
        s.CreateObject("b")->AddComponent<PhaseProbe>(j, "b");
    });
    engine.RegisterScene(0, "parts", std::move(parts));
    ASSERT_TRUE(engine.LoadScene("parts"));

    engine.Frame(0.1f);  // sub-steps, but one part all the same
    EXPECT_EQ(Take(), (Journal{"part 1"}));
    EXPECT_TRUE(engine.sceneBuilding());
    EXPECT_EQ(engine.NextScheduledTime(), engine.time());  // frames keep coming
    EXPECT_EQ(engine.HitTest({50, 50}), nullptr);
    engine.PointerPress({50, 50});
    engine.PointerRelease();
    engine.Leave();  // nothing built is told
    engine.Frame(0.01f);
    EXPECT_EQ(Take(), (Journal{"part 2"}));
    EXPECT_EQ(presented, 0);

    engine.Frame(0.01f);
    EXPECT_FALSE(engine.sceneBuilding());
    EXPECT_EQ(Take(), (Journal{"part 3", "a.create", "a.enable", "b.create", "b.enable"}));
    // Then one start a frame (the image's too), in order, nothing updated or drawn meanwhile.
    engine.Frame(0.01f);
    EXPECT_EQ(Take(), (Journal{}));  // the image's
    EXPECT_EQ(engine.NextScheduledTime(), engine.time());
    engine.Frame(0.01f);
    EXPECT_EQ(Take(), (Journal{"a.start"}));
    engine.Frame(0.01f);
    EXPECT_EQ(Take(), (Journal{"b.start"}));
    EXPECT_EQ(presented, 0);
    EXPECT_NE(engine.HitTest({50, 50}), nullptr);
    engine.Frame(0.001f);  // the tap, once everything has started
    EXPECT_EQ(Take(), (Journal{"a.down(held)", "a.click", "a.update", "b.update"}));
    EXPECT_EQ(presented, 1);

    // Loaded again, it builds afresh; with no budget set it is whole in its first frame.
    engine.SetSceneBuildBudget(std::numeric_limits<double>::infinity());
    ASSERT_TRUE(engine.LoadScene("parts"));
    engine.Frame(0.01f);
    EXPECT_EQ(Take(), (Journal{"part 1", "part 2", "part 3", "a.create", "a.enable", "b.create",
                               "b.enable", "a.start", "b.start", "a.update", "b.update"}));
}

TEST_F(EngineFixture, ObjectMadeFromTemplateAtRunTimeIsCreatedAtOnceAndStartedBeforeItsFirstFrame) {
    PhaseProbe* a = nullptr;
    const Template* t = nullptr;
    Load([&](Scene& s) {
        a = s.CreateObject("a")->AddComponent<PhaseProbe>(j, "a");
        t = s.AddTemplate("thing",
                          [&](GameObject& root) { root.AddComponent<PhaseProbe>(j, "t"); });
    });
    Take();
    bool made = false;
    a->onUpdate = [&] {
        if (made) return;
        made = true;
        engine.scene()->Instantiate(*t);
        j.push_back("instantiated");
    };
    engine.Frame(0.01f);
    EXPECT_EQ(Take(), (Journal{"a.update", "t.create", "t.enable", "instantiated"}));
    engine.Frame(0.001f);
    EXPECT_EQ(Take(), (Journal{"t.start", "a.update", "t.update"}));
}

TEST_F(EngineFixture, FixedStepsComeFromAnAccumulatorWithACap) {
    Load([&](Scene& s) { s.CreateObject("a")->AddComponent<PhaseProbe>(j, "a"); });
    Take();
    engine.Frame(0.05f);  // two fixed steps, 0.01 left over
    auto journal = Take();
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "a.fixed"), 2);
    engine.Frame(0.01f);  // 0.02 now
    journal = Take();
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "a.fixed"), 1);
    engine.Frame(10.0f);  // a stall: capped
    journal = Take();
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "a.fixed"),
              Engine::kMaxFixedStepsPerFrame);
}

TEST_F(EngineFixture, RemovedObjectStaysUntilTheEndOfTheFrameButGetsNoMorePhases) {
    GameObject* b = nullptr;
    PhaseProbe* a = nullptr;
    Load([&](Scene& s) {
        a = s.CreateObject("a")->AddComponent<PhaseProbe>(j, "a");
        b = s.CreateObject("b");
        b->AddComponent<PhaseProbe>(j, "b");
        b->SetTag("Doomed");
    });
    Take();
    bool seenDuringFrame = false;
    a->onUpdate = [&] {
        if (!b) return;
        b->Destroy();
        seenDuringFrame =
            engine.scene()->Find("b") == nullptr && engine.scene()->roots().size() == 2;
        b = nullptr;
    };
    engine.Frame(0.01f);
    EXPECT_TRUE(seenDuringFrame);  // not findable, but still in the tree
    EXPECT_EQ(Take(), (Journal{"a.update", "b.disable"}));
    EXPECT_EQ(engine.scene()->roots().size(), 1u);
}

TEST_F(EngineFixture, InactiveParentSilencesChildrenAndShowingCallsOnEnable) {
    GameObject* panel = nullptr;
    Load([&](Scene& s) {
        panel = s.CreateObject("panel");
        panel->SetActive(false);
        s.CreateObject("child", panel)->AddComponent<PhaseProbe>(j, "c");
    });
    engine.Frame(0.05f);
    EXPECT_TRUE(Take().empty());  // never created while hidden
    panel->SetActive(true);
    EXPECT_EQ(Take(), (Journal{"c.create", "c.enable"}));
    engine.Frame(0.01f);
    EXPECT_EQ(Take(), (Journal{"c.start", "c.update"}));
    panel->SetActive(false);
    panel->SetActive(true);
    EXPECT_EQ(Take(), (Journal{"c.disable", "c.enable"}));
}

// A sequence: waits 2.5 s, notes, waits for the end of the frame, notes.
Task Waiter(Journal& j, Engine& e) {
    j.push_back("begin");
    co_await Seconds(2.5f);
    j.push_back("woke@" + std::to_string(e.frameCount()));
    co_await EndOfFrame();
    j.push_back("eof");
}

TEST_F(EngineFixture, SequenceWaitingResumesInTheRightFrameAndDiesWithItsObject) {
    PhaseProbe* a = nullptr;
    PhaseProbe* b = nullptr;
    Load([&](Scene& s) {
        a = s.CreateObject("a")->AddComponent<PhaseProbe>(j, "a");
        b = s.CreateObject("b")->AddComponent<PhaseProbe>(j, "b");
    });
    const std::uint64_t startFrame = engine.frameCount();
    Take();
    a->StartCoroutine(Waiter(j, engine));
    b->StartCoroutine(Waiter(j, engine));
    // 0.1 s frames: 2.5 s have passed after 25 frames.
    for (int i = 0; i < 24; ++i) engine.Frame(0.1f);
    b->gameObject().Destroy();
    engine.Frame(0.1f);
    Journal seen;
    for (auto& l : Take())
        if (l.rfind("a.", 0) != 0 && l.rfind("b.", 0) != 0) seen.push_back(l);
    EXPECT_EQ(seen, (Journal{"begin", "begin", "woke@" + std::to_string(startFrame + 25), "eof"}));
    engine.Frame(0.1f);  // b's sequence is gone with b, nothing resumes
}

TEST_F(EngineFixture, HiddenObjectsCostNoPhaseAndKeepTheirPlaceInTheOrderWhenShownAgain) {
    GameObject* a = nullptr;
    Load([&](Scene& s) {
        a = s.CreateObject("a");
        a->AddComponent<PhaseProbe>(j, "a");
        s.CreateObject("b")->AddComponent<PhaseProbe>(j, "b");
    });
    EXPECT_EQ(engine.scene()->live().size(), 2u);
    a->SetActive(false);
    EXPECT_EQ(engine.scene()->live().size(), 1u);
    a->SetActive(true);
    Take();
    engine.Frame(0.001f);
    EXPECT_EQ(Take(), (Journal{"a.update", "b.update"}));
}

TEST_F(EngineFixture, InvokeAndInvokeRepeating) {
    PhaseProbe* a = nullptr;
    Load([&](Scene& s) { a = s.CreateObject("a")->AddComponent<PhaseProbe>(j, "a"); });
    int once = 0, many = 0;
    a->Invoke([&] { ++once; }, 0.3f);
    a->InvokeRepeating([&] { ++many; }, 0.1f, 0.2f);
    for (int i = 0; i < 10; ++i) engine.Frame(0.1f);  // t = 1.0 s
    EXPECT_EQ(once, 1);
    EXPECT_EQ(many, 5);  // 0.1, 0.3, 0.5, 0.7, 0.9
}

TEST_F(EngineFixture, TouchPressMoveAndReleaseFollowTouchRules) {
    Load([&](Scene& s) {
        auto* a = Box(s, "A", {0, 0, 100, 100});
        a->AddComponent<Image>();
        a->AddComponent<PhaseProbe>(j, "A")->pointerMask = ~0u;
        auto* b = Box(s, "B", {200, 0, 100, 100});
        b->AddComponent<Image>();
        b->AddComponent<PhaseProbe>(j, "B")->pointerMask =
            kPointerEnter | kPointerExit | kPointerDown;
    });
    Take();
    auto pointer = [&] {
        Journal out;
        for (auto& l : Take())
            if (l.find(".update") == std::string::npos && l.find(".fixed") == std::string::npos)
                out.push_back(l);
        return out;
    };
    engine.PointerPress({50, 50});
    engine.Frame(0.01f);
    EXPECT_EQ(pointer(), (Journal{"A.penter(held)", "A.down(held)"}));
    engine.PointerMove({250, 50});
    engine.Frame(0.01f);
    EXPECT_EQ(pointer(), (Journal{"A.pexit(held)", "B.penter(held)", "A.drag(held)"}));
    engine.PointerRelease();
    engine.Frame(0.01f);
    // Up to the pressed object, no click (released elsewhere), end of drag, then the exit.
    EXPECT_EQ(pointer(), (Journal{"A.up", "A.enddrag", "B.pexit"}));

    engine.PointerPress({50, 50});
    engine.PointerMove({53, 52});  // below the drag threshold
    engine.PointerRelease();
    engine.Frame(0.01f);
    EXPECT_EQ(pointer(), (Journal{"A.penter(held)", "A.down(held)", "A.up", "A.click", "A.pexit"}));
}

// A drag handler that may take the touch over from the press below it (a scroll view).
class Claimer : public PhaseProbe {
    QV_COMPONENT(Claimer)
  public:
    using PhaseProbe::PhaseProbe;
    bool claims = false;
    bool ClaimsDrag() const override { return claims; }
};

void Claimer::Register(ComponentRegistry&) {}

TEST_F(EngineFixture, DragOfAPressOnAChildGoesUpAndAClaimingAncestorCancelsTheClick) {
    for (bool claims : {false, true}) {
        SCOPED_TRACE(claims ? "claiming ancestor" : "plain ancestor");
        engine.RegisterScene(claims ? 1 : 2, claims ? "claims" : "plain", [&](Scene& s) {
            auto* row = Box(s, "Row", {0, 0, 300, 100});
            auto* claimer = row->AddComponent<Claimer>(j, "Row");
            claimer->pointerMask = kPointerDrag | kPointerEndDrag;
            claimer->claims = claims;
            auto* tile = Box(s, "Tile", {0, 0, 100, 100}, row);
            tile->AddComponent<Image>();
            tile->AddComponent<PhaseProbe>(j, "Tile")->pointerMask = kPointerDown | kPointerClick;
        });
        ASSERT_TRUE(engine.LoadScene(claims ? "claims" : "plain"));
        engine.Frame(0.0f);
        engine.PointerPress({50, 50});
        engine.PointerMove({80, 50});  // past the threshold, still on the tile
        engine.PointerMove({50, 50});
        engine.PointerRelease();
        engine.Frame(0.01f);
        Journal pointer;
        for (auto& l : Take())
            if (l.find('.') != std::string::npos && l.find("update") == std::string::npos &&
                l.find("fixed") == std::string::npos && l.find("create") == std::string::npos &&
                l.find("start") == std::string::npos && l.find("enable") == std::string::npos)
                pointer.push_back(l);
        // The release order stays: click (unless claimed), then end of drag.
        Journal expected{"Tile.down(held)", "Row.drag(held)", "Row.drag(held)"};
        if (!claims) expected.push_back("Tile.click");
        expected.push_back("Row.enddrag");
        EXPECT_EQ(pointer, expected);

        // Below the threshold a claiming ancestor leaves the tap alone.
        engine.PointerPress({50, 50});
        engine.PointerMove({55, 50});
        engine.PointerRelease();
        engine.Frame(0.01f);
        const Journal tap = Take();
        EXPECT_EQ(std::count(tap.begin(), tap.end(), "Tile.click"), 1);
        EXPECT_EQ(std::count(tap.begin(), tap.end(), "Row.drag(held)"), 0);
    }
}

TEST_F(EngineFixture, HandlerIsFoundByWalkingUpAndInactiveObjectsGetNoEvents) {
    GameObject* child = nullptr;
    Load([&](Scene& s) {
        auto* parent = Box(s, "P", {0, 0, 100, 100});
        parent->AddComponent<PhaseProbe>(j, "P")->pointerMask = kPointerDown | kPointerClick;
        child = Box(s, "C", {0, 0, 100, 100}, parent);
        child->AddComponent<Image>();
    });
    Take();
    engine.PointerPress({10, 10});
    engine.PointerRelease();
    engine.Frame(0.01f);
    auto journal = Take();
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "P.down(held)"), 1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "P.click"), 1);
    child->SetActive(false);
    engine.PointerPress({10, 10});
    engine.PointerRelease();
    engine.Frame(0.01f);
    journal = Take();
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "P.down(held)"), 0);
}

TEST_F(EngineFixture, TriggersReportEachNewOverlapOnceToBothObjects) {
    GameObject* mover = nullptr;
    Load([&](Scene& s) {
        mover = Box(s, "mover", {0, 0, 10, 10});
        mover->SetTag("Runner");
        mover->AddComponent<TriggerZone>();
        mover->AddComponent<PhaseProbe>(j, "m");
        auto* gate = Box(s, "gate", {100, 0, 10, 10});
        gate->SetTag("Finish");
        gate->AddComponent<TriggerZone>();
        gate->AddComponent<PhaseProbe>(j, "g");
    });
    auto enters = [&] {
        Journal out;
        for (auto& l : Take())
            if (l.find(".enter:") != std::string::npos) out.push_back(l);
        std::sort(out.begin(), out.end());  // the two objects' order is not promised
        return out;
    };
    enters();
    mover->rect.position = {95, 0};
    engine.Frame(0.1f);  // five fixed steps while overlapping
    EXPECT_EQ(enters(), (Journal{"g.enter:Runner", "m.enter:Finish"}));
    mover->rect.position = {300, 0};
    engine.Frame(0.02f);
    mover->rect.position = {101, 0};
    engine.Frame(0.02f);
    EXPECT_EQ(enters(), (Journal{"g.enter:Runner", "m.enter:Finish"}));
    // Hiding and showing again counts as a new overlap.
    mover->SetActive(false);
    engine.Frame(0.02f);
    mover->SetActive(true);
    engine.Frame(0.02f);
    EXPECT_EQ(enters().size(), 2u);
    // Zones on layers that the other does not look at never meet.
    mover->GetComponent<TriggerZone>()->layer = 2u;
    engine.scene()->Find("gate")->GetComponent<TriggerZone>()->mask = 1u;
    mover->rect.position = {300, 0};
    engine.Frame(0.02f);
    mover->rect.position = {101, 0};
    engine.Frame(0.02f);
    EXPECT_TRUE(enters().empty());
}

TEST_F(EngineFixture, LongFrameRunsInShortSubStepsThatDrawOnceAndKeepTimeExact) {
    // A runner at 3000 pixels a second crosses a gate 80 pixels wide: one step of a 0.1 s
    // frame would carry it from before the gate to past it.
    GameObject* mover = nullptr;
    Load([&](Scene& s) {
        mover = Box(s, "mover", {0, 0, 10, 10});
        mover->SetTag("Runner");
        mover->AddComponent<TriggerZone>();
        mover->AddComponent<PhaseProbe>(j, "m")->onUpdate = [&] {
            mover->rect.position.x += 3000.0f * engine.deltaTime();
        };
        auto* gate = Box(s, "gate", {150, 0, 80, 10});
        gate->SetTag("Finish");
        gate->AddComponent<TriggerZone>();
    });
    int draws = 0;
    engine.SetPresenter([&](const DrawList&) { ++draws; });
    std::vector<double> timerTimes;
    mover->GetComponent<PhaseProbe>()->Invoke([&] { timerTimes.push_back(engine.time()); }, 0.05f);
    Take();
    const double start = engine.time();
    const std::uint64_t frames = engine.frameCount();
    engine.Frame(0.1f);

    auto journal = Take();
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "m.update"), 6);  // steps of 1/60 s
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "m.enter:Finish"), 1);
    EXPECT_EQ(draws, 1);
    EXPECT_EQ(engine.frameCount(), frames + 1);
    EXPECT_DOUBLE_EQ(engine.time() - start, static_cast<double>(0.1f));
    EXPECT_NEAR(mover->rect.position.x, 300.0f, 1e-2f);
    // The timer fired in the sub-step that reached its time, not at the frame's end.
    ASSERT_EQ(timerTimes.size(), 1u);
    EXPECT_NEAR(timerTimes[0] - start, 0.05, 1e-6);

    // A frame of one sub-step or less is stepped whole; a stall is bounded.
    EXPECT_EQ(Engine::SubSteps(1.0f / 60.0f), 1);
    EXPECT_EQ(Engine::SubSteps(1.0f / 120.0f), 1);
    EXPECT_EQ(Engine::SubSteps(1.0f / 30.0f), 2);
    EXPECT_EQ(Engine::SubSteps(10.0f), Engine::kMaxSubSteps);
}

// A tall screen: objects that reach for its edges grow to them, their children keep their laid
// out places, and a small target takes touches in its minimum square, topmost first.
TEST_F(EngineFixture, ReachingObjectsFillATallScreenAndSmallTargetsTakeAFingersSquare) {
    GameObject *bar = nullptr, *label = nullptr, *button = nullptr, *neighbour = nullptr;
    Load([&](Scene& s) {
        bar = Box(s, "Bar", {0, 0, 1080, 132});
        bar->rect.reachTop = true;
        label = Box(s, "Label", {20, 10, 300, 100}, bar);
        neighbour = Box(s, "Neighbour", {200, 500, 100, 100});
        neighbour->AddComponent<Image>();
        button = Box(s, "Button", {200, 620, 100, 80});
        button->AddComponent<Image>();
        button->rect.minTouch = 122;
    });
    EXPECT_FLOAT_EQ(bar->WorldRect().y, 0.0f);  // the layout's own screen: nothing moves
    engine.SetScreenSpan({-200.0f, 2120.0f});
    EXPECT_FLOAT_EQ(bar->WorldRect().y, -200.0f);
    EXPECT_FLOAT_EQ(bar->WorldRect().h, 332.0f);
    EXPECT_FLOAT_EQ(bar->LayoutRect().y, 0.0f);
    EXPECT_FLOAT_EQ(label->WorldRect().y, 10.0f);
    // A span that would cut into the layout is a letterbox: it is not shrunk.
    engine.SetScreenSpan({50.0f, 1000.0f});
    EXPECT_FLOAT_EQ(engine.screenSpan().top, 0.0f);
    EXPECT_FLOAT_EQ(engine.screenSpan().bottom, Engine::kCanvasHeight);
    EXPECT_FLOAT_EQ(bar->WorldRect().y, 0.0f);

    const Rect touch = button->TouchRect();
    EXPECT_FLOAT_EQ(touch.x, 189.0f);
    EXPECT_FLOAT_EQ(touch.w, 122.0f);
    EXPECT_FLOAT_EQ(touch.y, 599.0f);
    EXPECT_FLOAT_EQ(touch.h, 122.0f);
    struct Case {
        Vec2 at;
        GameObject* hit;
    } cases[] = {{{250, 660}, button},  {{250, 610}, button},  // 10 px above its picture
                 {{192, 715}, button},  {{250, 599}, button}, {{250, 598}, neighbour},
                 {{185, 660}, nullptr}, {{250, 725}, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.at.x) + "," + std::to_string(c.at.y));
        EXPECT_EQ(engine.HitTest(c.at), c.hit);
    }

    // Kept at its bottom edge, it grows upwards only: a tap just below its picture misses it.
    button->rect.touchPivot = {0.5f, 1.0f};
    const Rect up = button->TouchRect();
    EXPECT_FLOAT_EQ(up.x, 189.0f);
    EXPECT_FLOAT_EQ(up.y, 578.0f);
    EXPECT_FLOAT_EQ(up.y + up.h, 700.0f);
    EXPECT_EQ(engine.HitTest({250, 580}), button);
    EXPECT_EQ(engine.HitTest({250, 705}), nullptr);
}

TEST_F(EngineFixture, FindByPathTagAndIndex) {
    Load([&](Scene& s) {
        auto* inv = s.CreateObject("Board");
        inv->SetTag("Inventory");
        s.CreateObject("Slot 0", inv);
        auto* s1 = s.CreateObject("Slot 1", inv);
        s.CreateObject("Label", s1);
    });
    Scene& s = *engine.scene();
    EXPECT_EQ(s.Find("Board/Slot 1/Label")->name(), "Label");
    EXPECT_EQ(s.Find("#Inventory/Slot 1")->name(), "Slot 1");
    EXPECT_EQ(s.FindWithTag("Inventory")->GetChild(0)->name(), "Slot 0");
    EXPECT_EQ(s.FindWithTag("Inventory")->GetChild(2), nullptr);
    EXPECT_EQ(s.Find("Board/Nope"), nullptr);
    EXPECT_EQ(s.Find("#Missing/Slot 1"), nullptr);
}

TEST_F(EngineFixture, UnitScaledContainerKeepsChildrenInItsUnits) {
    GameObject* runner = nullptr;
    Load([&](Scene& s) {
        GameObject* track = Box(s, "track", {100, 200, 800, 400});
        track->rect.unitScale = 40.0f;  // 20 x 10 units
        runner = s.CreateObject("runner", track);
        runner->rect.anchor = {0, 0};
        runner->rect.size = {1, 1};
    });
    runner->SetSpacePosition({5, 2});
    EXPECT_FLOAT_EQ(runner->WorldPosition().x, 100 + 5 * 40.0f);
    EXPECT_FLOAT_EQ(runner->WorldPosition().y, 200 + 2 * 40.0f);
    EXPECT_FLOAT_EQ(runner->WorldRect().w, 40.0f);
    EXPECT_FLOAT_EQ(runner->SpacePosition().x, 5.0f);
    EXPECT_FLOAT_EQ(runner->SpacePosition().y, 2.0f);
    EXPECT_FLOAT_EQ(Distance(runner->SpacePosition(), {8, 6}), 5.0f);
}

TEST_F(EngineFixture, SceneSwitchHappensAtTheStartOfTheNextFrame) {
    engine.RegisterScene(
        0, "one", [&](Scene& s) { s.CreateObject("x")->AddComponent<PhaseProbe>(j, "one"); });
    engine.RegisterScene(
        1, "two", [&](Scene& s) { s.CreateObject("x")->AddComponent<PhaseProbe>(j, "two"); });
    engine.LoadScene(0);
    engine.Frame(0.01f);
    Take();
    EXPECT_TRUE(engine.LoadScene("two"));
    EXPECT_EQ(engine.loadedSceneName(), "one");
    engine.Frame(0.01f);
    EXPECT_EQ(engine.loadedSceneName(), "two");
    EXPECT_EQ(Take(), (Journal{"two.create", "two.enable", "two.start", "two.update"}));
    EXPECT_FALSE(engine.LoadScene("three"));
    EXPECT_FALSE(engine.LoadScene(7));
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

// The click observer hears a player's tap on a button, after its listeners, and not a click
// made in code or a tap on a button that is switched off.
TEST_F(EngineFixture, ClickObserverHearsTapsAfterTheListeners) {
    Button* button = nullptr;
    Load([&](Scene& s) {
        GameObject* o = Box(s, "Button", {0, 0, 100, 100});
        o->AddComponent<Image>("")->raycastTarget = true;
        button = o->AddComponent<Button>();
        button->AddListener([this] { j.push_back("listener"); });
    });
    engine.SetClickObserver(
        [this](Button& b) { j.push_back("observer " + b.gameObject().name()); });
    engine.PointerPress({50, 50});
    engine.PointerRelease();
    engine.Frame(0.01f);
    button->Click();
    button->interactable = false;
    engine.PointerPress({50, 50});
    engine.PointerRelease();
    engine.Frame(0.01f);
    std::vector<std::string> heard;
    for (const std::string& l : Take())
        if (l == "listener" || l.starts_with("observer")) heard.push_back(l);
    EXPECT_EQ(heard, (std::vector<std::string>{"listener", "observer Button", "listener"}));
}

}  // namespace
}  // namespace qv

// When the engine has something to do next: what a loop that sleeps wakes for.
namespace qv {
namespace {

class Idle : public Component {
    QV_COMPONENT(Idle)
};

void Idle::Register(ComponentRegistry&) {}

Task WaitSeconds(float s) {
    co_await Seconds(s);
}

Task WaitForEndOfFrame() {
    co_await EndOfFrame();
}

TEST(EngineSchedule, NextScheduledTimeIsTheEarliestTimerOrSequence) {
    Log log;
    log.SetEcho(false);
    Engine engine{Services{.log = &log}};
    Idle* c = nullptr;
    engine.RegisterScene(0, "s", [&](Scene& s) { c = s.CreateObject("a")->AddComponent<Idle>(); });
    ASSERT_TRUE(engine.LoadScene("s"));
    EXPECT_EQ(engine.NextScheduledTime(), engine.time());  // the switch is pending
    engine.Frame(0.1f);
    EXPECT_TRUE(std::isinf(engine.NextScheduledTime()));

    c->Invoke([] {}, 2.0f);
    EXPECT_DOUBLE_EQ(engine.NextScheduledTime(), engine.time() + 2.0);
    c->StartCoroutine(WaitSeconds(0.5f));
    EXPECT_NEAR(engine.NextScheduledTime(), engine.time() + 0.5, 1e-6);
    for (int i = 0; i < 5; ++i) engine.Frame(0.1f);
    EXPECT_NEAR(engine.NextScheduledTime(), 0.1 + 2.0, 1e-6);  // the timer is left
    // A sequence waiting for the end of a frame is due at once.
    c->StartCoroutine(WaitForEndOfFrame());
    EXPECT_EQ(engine.NextScheduledTime(), engine.time());
    engine.Frame(0.1f);
    EXPECT_NEAR(engine.NextScheduledTime(), 0.1 + 2.0, 1e-6);

    engine.PointerPress({1, 1});
    EXPECT_EQ(engine.NextScheduledTime(), engine.time());  // input waits for a frame
    engine.Frame(0.1f);
    // A timer that is late reads as due now, not in the past.
    for (int i = 0; i < 20; ++i) engine.Frame(0.2f);
    c->Invoke([] {}, 0.0f);
    EXPECT_EQ(engine.NextScheduledTime(), engine.time());
}

}  // namespace
}  // namespace qv
