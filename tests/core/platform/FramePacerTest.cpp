#include "platform/FramePacer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "platform/DrawList.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Log.h"
#include "platform/Scene.h"

namespace qv {
namespace {

TEST(FramePacer, RestsAfterStillFramesWithoutInputAndWakesForChangesInputAndTimers) {
    FramePacer p;
    EXPECT_EQ(p.Interval(1e9), FramePacer::kFrame);
    for (int i = 1; i < FramePacer::kStillFramesBeforeRest; ++i) p.FrameDone(false, false);
    EXPECT_FALSE(p.still());
    p.FrameDone(false, false);
    EXPECT_TRUE(p.still());
    EXPECT_EQ(p.Interval(INFINITY), FramePacer::kStillFrame);
    EXPECT_EQ(p.Interval(0.03), 0.03);                // a timer due before the still frame
    EXPECT_EQ(p.Interval(-1.0), FramePacer::kFrame);  // one already due: the next frame
    // The still interval never makes a frame longer than the engine takes whole.
    EXPECT_LT(FramePacer::kStillFrame, 0.1);
    EXPECT_LT(FramePacer::kStillFrame, 8 * Engine::kFixedStep);

    p.FrameDone(false, true);  // a touch or a window event
    EXPECT_FALSE(p.still());
    for (int i = 0; i < FramePacer::kStillFramesBeforeRest; ++i) p.FrameDone(false, false);
    EXPECT_TRUE(p.still());
    p.FrameDone(true, false);  // something moved on screen
    EXPECT_EQ(p.Interval(INFINITY), FramePacer::kFrame);
}

using Spans = std::vector<std::pair<std::size_t, std::size_t>>;

TEST(FramePacer, MotionTellsCalmSpansFromTheRest) {
    struct Case {
        const char* what;
        std::function<void(DrawList&)> next;
        Spans spans;
        Pace want;
    };
    // Three commands: a backdrop, the calm object (index 1), a runner.
    const auto list = [](float calmX, float runnerX, const char* label = "9") {
        return [=](DrawList& d) {
            d.Fill({0, 0, 1080, 1920}, {10, 20, 30, 255});
            d.Picture({calmX, 100, 140, 140}, "55", {});
            d.Text({runnerX, 500, 100, 40}, label, 30.0f, {}, TextAlign::Left);
        };
    };
    const Spans calm{{1, 2}};
    const Case cases[] = {
        {"the same list", list(0, 0), calm, Pace::None},
        {"only the calm object moved", list(5, 0), calm, Pace::Calm},
        {"the runner moved", list(0, 5), calm, Pace::Full},
        {"both moved", list(5, 5), calm, Pace::Full},
        {"a text changed outside", list(0, 0, "10"), calm, Pace::Full},
        {"the same object unmarked", list(5, 0), {}, Pace::Full},
        {"the calm object hid (empty span)",
         [](DrawList& d) {
             d.Fill({0, 0, 1080, 1920}, {10, 20, 30, 255});
             d.Text({0, 500, 100, 40}, "9", 30.0f, {}, TextAlign::Left);
         },
         {{1, 1}},
         Pace::Calm},
    };
    for (const Case& c : cases) {
        FramePacer p;
        DrawList a, b;
        list(0, 0)(a);
        EXPECT_EQ(p.Motion(a, calm), Pace::Full) << "the first list";
        c.next(b);
        EXPECT_EQ(p.Motion(b, c.spans), c.want) << c.what;
    }
}

TEST(FramePacer, CalmPaceOnlyForCalmMotionAwayFromInputAndFullMotion) {
    FramePacer p;
    double t = 0.0;
    const auto frame = [&](Pace motion, bool input = false) {
        p.FrameDone(motion != Pace::None, input, motion, t);
        t += FramePacer::kFrame;
    };
    frame(Pace::Calm);
    EXPECT_EQ(p.pace(), Pace::Calm);
    frame(Pace::Full);  // a runner, a tween, a falling gift box: every frame, for a while after
    EXPECT_EQ(p.pace(), Pace::Full);
    for (; t < FramePacer::kFullAfterMotion - 0.01;) {
        frame(Pace::Calm);
        EXPECT_EQ(p.pace(), Pace::Full) << t;
    }
    t += 0.02;
    frame(Pace::Calm);
    EXPECT_EQ(p.pace(), Pace::Calm);

    const double touched = t;
    frame(Pace::Calm, true);  // a touch: the full pace for two seconds
    while (t < touched + FramePacer::kFullAfterInput - 0.01) {
        frame(Pace::Calm);
        EXPECT_EQ(p.pace(), Pace::Full) << t - touched;
    }
    t += 0.02;
    frame(Pace::Calm);
    EXPECT_EQ(p.pace(), Pace::Calm);
    frame(Pace::None);  // nothing moved this frame: no reason to slow down
    EXPECT_EQ(p.pace(), Pace::Full);

    // A timer due sooner than a calm frame gets the frame it is due in.
    EXPECT_EQ(p.CalmInterval(INFINITY), FramePacer::kCalmFrame);
    EXPECT_EQ(p.CalmInterval(0.02), 0.02);
    EXPECT_EQ(p.CalmInterval(0.001), FramePacer::kFrame);
}

// Moves its object a little every frame.
class Mover : public Component {
    QV_COMPONENT(Mover)
  public:
    void Update(float dt) override {
        Vec2 at = gameObject().WorldPosition();
        at.x += 30.0f * dt;
        gameObject().SetWorldPosition(at);
    }
};
void Mover::Register(ComponentRegistry&) {}

// A game loop paced as the browser paces it, on a clock of its own: each frame's motion from
// the engine's list, then the wait the pacer asks for.
struct PacedLoop {
    Log log;
    Engine engine{Services{.log = &log}};
    FramePacer pacer;
    double now = 0.0;
    std::vector<double> frames;  // when each frame ran

    void Frame() {
        const double last = frames.empty() ? now : frames.back();
        frames.push_back(now);
        engine.Frame(static_cast<float>(now - last));
        const Pace motion = pacer.Motion(engine.drawList(), engine.calmSpans());
        pacer.FrameDone(motion != Pace::None, false, motion, now);
        const double until = engine.NextScheduledTime() - engine.time();
        now += pacer.pace() == Pace::Calm ? pacer.CalmInterval(until) : FramePacer::kFrame;
    }
};

GameObject* Sprite(Scene& s, const char* name, bool calm) {
    GameObject* o = s.CreateObject(name);
    o->rect.anchor = {0, 0};
    o->rect.size = {100, 100};
    o->AddComponent<Image>("55");
    o->AddComponent<Mover>();
    o->calmMotion = calm;
    return o;
}

TEST(FramePacer, CalmDriftAloneRunsAtTheCalmPaceAndTimersFireOnTime) {
    PacedLoop loop;
    GameObject *drift = nullptr, *runner = nullptr;
    loop.engine.RegisterScene(0, "paced", [&](Scene& s) {
        drift = Sprite(s, "Drift", true);
        runner = Sprite(s, "Runner", false);
        runner->SetActive(false);
    });
    ASSERT_TRUE(loop.engine.LoadScene("paced"));
    loop.Frame();
    // Timers at odd times between calm frames, one repeating.
    std::vector<double> fired;  // engine time when each ran
    drift->GetComponent<Mover>()->Invoke([&] { fired.push_back(loop.engine.time()); }, 1.01f);
    drift->GetComponent<Mover>()->InvokeRepeating([&] { fired.push_back(loop.engine.time()); },
                                                  2.345f, 0.777f);
    while (loop.now < 3.5) loop.Frame();

    // Calm drift alone: frames a calm frame apart, but for the frames timers were due in.
    int calmGaps = 0, shorter = 0;
    for (std::size_t i = 1; i < loop.frames.size(); ++i) {
        if (loop.frames[i - 1] < FramePacer::kFullAfterMotion) continue;  // the start is full
        const double gap = loop.frames[i] - loop.frames[i - 1];
        if (std::abs(gap - FramePacer::kCalmFrame) < 1e-9)
            ++calmGaps;
        else
            ++shorter;
        EXPECT_LE(gap, FramePacer::kCalmFrame + 1e-9);
    }
    EXPECT_GT(calmGaps, 70);
    EXPECT_LE(shorter, 8);
    // Each timer ran within a frame of its due time, as it does at the full pace, not a calm
    // frame late.
    const std::vector<double> due{1.01, 2.345, 3.122};
    ASSERT_EQ(fired.size(), due.size());
    for (std::size_t i = 0; i < due.size(); ++i) {
        EXPECT_GE(fired[i], due[i] - 1e-4) << i;
        EXPECT_LT(fired[i], due[i] + FramePacer::kFrame) << i;
    }
    // Game time is the time the loop ran.
    EXPECT_NEAR(loop.engine.time(), loop.frames.back(), 1e-4);

    // Anything else that moves gets every frame.
    runner->SetActive(true);
    const std::size_t from = loop.frames.size();
    while (loop.now < 4.5) loop.Frame();
    for (std::size_t i = from + 1; i < loop.frames.size(); ++i)
        EXPECT_NEAR(loop.frames[i] - loop.frames[i - 1], FramePacer::kFrame, 1e-9);
}

}  // namespace
}  // namespace qv
