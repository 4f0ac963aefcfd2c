#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/DrawList.h"
#include "platform/Engine.h"
#include "platform/FramePacer.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/present/FrameDamage.h"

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

TEST(FramePacer, CalmsAfterStillFramesWithoutInputAndWakesForChangesInputAndTimers) {
    FramePacer p;
    EXPECT_EQ(p.Interval(1e9), FramePacer::kFrame);
    for (int i = 1; i < FramePacer::kStillFramesBeforeCalm; ++i) p.FrameDone(false, false);
    EXPECT_FALSE(p.calm());
    p.FrameDone(false, false);
    EXPECT_TRUE(p.calm());
    EXPECT_EQ(p.Interval(INFINITY), FramePacer::kCalmFrame);
    EXPECT_EQ(p.Interval(0.03), 0.03);                // a timer due before the calm frame
    EXPECT_EQ(p.Interval(-1.0), FramePacer::kFrame);  // one already due: the next frame
    // The calm interval never makes a frame longer than the engine takes whole.
    EXPECT_LT(FramePacer::kCalmFrame, 0.1);
    EXPECT_LT(FramePacer::kCalmFrame, 8 * Engine::kFixedStep);

    p.FrameDone(false, true);  // a touch or a window event
    EXPECT_FALSE(p.calm());
    for (int i = 0; i < FramePacer::kStillFramesBeforeCalm; ++i) p.FrameDone(false, false);
    EXPECT_TRUE(p.calm());
    p.FrameDone(true, false);  // something moved on screen
    EXPECT_EQ(p.Interval(INFINITY), FramePacer::kFrame);
}

// What one small frame shows; each case below changes one thing in it.
struct Look {
    std::string label = "12";
    std::string picture = "3";
    float y = 0.0f;
    Color fill{1, 2, 3, 255};
    float fontSize = 30.0f;
    TextAlign align = TextAlign::Left;
    bool clipped = true;
    bool extra = false;

    void Build(DrawList& l) const {
        l.Clear();
        l.Fill({0, y, 10, 10}, fill);
        if (clipped) l.PushClip({0, 0, 5, 5});
        l.Picture({1, 1, 4, 4}, picture, {255, 255, 255, 255});
        if (clipped) l.PopClip();
        l.Text({0, 0, 100, 20}, label, fontSize, {9, 9, 9, 255}, align);
        if (extra) l.Gradient({0, 0, 1, 1}, {}, {});
    }
};

TEST(FrameDamage, TellsAnIdenticalListFromAnyChangedCommand) {
    Look look;
    DrawList list;
    look.Build(list);
    FrameDamage damage;
    EXPECT_EQ(damage.Update(list), FrameDamage::Kind::Full);  // nothing kept yet
    EXPECT_EQ(damage.Update(list), FrameDamage::Kind::None);
    // The copy owns its texts: the strings the list pointed into may change or go.
    look.label = "13";
    EXPECT_NE(damage.Update(list), FrameDamage::Kind::None);
    look.label = "12";
    DrawList again;
    look.Build(again);
    EXPECT_NE(damage.Update(again), FrameDamage::Kind::None);  // back from "13"
    EXPECT_EQ(damage.Update(again), FrameDamage::Kind::None);

    struct Case {
        const char* what;
        void (*change)(Look&);
    } cases[] = {
        {"text", [](Look& k) { k.label.pop_back(); }},
        {"picture", [](Look& k) { k.picture += '0'; }},
        {"position", [](Look& k) { k.y = 0.25f; }},
        {"colour", [](Look& k) { k.fill.a = 254; }},
        {"font size", [](Look& k) { k.fontSize = 31.0f; }},
        {"alignment", [](Look& k) { k.align = TextAlign::Right; }},
        {"no clip", [](Look& k) { k.clipped = false; }},
        {"one more command", [](Look& k) { k.extra = true; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Look changed;
        c.change(changed);
        DrawList other;
        changed.Build(other);
        damage.Update(again);
        EXPECT_NE(damage.Update(other), FrameDamage::Kind::None);
    }
    damage.Invalidate();
    EXPECT_EQ(damage.Update(again), FrameDamage::Kind::Full);
}

}  // namespace
}  // namespace qv
