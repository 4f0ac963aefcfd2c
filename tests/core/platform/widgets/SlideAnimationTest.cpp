#include <gtest/gtest.h>
#include <cmath>
#include <vector>

#include "platform/Animator.h"
#include "platform/Button.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/widgets/SlideAnimation.h"

namespace qv {
namespace {

constexpr float kDt = 0.05f;  // a fifth of the slide
constexpr float kRestY = 800.0f;

GameObject* Box(Scene& s, const char* name, Rect r, GameObject* parent = nullptr) {
    GameObject* o = s.CreateObject(name, parent);
    o->rect.anchor = {0, 0};
    o->rect.pivot = {0, 0};
    o->rect.position = {r.x, r.y};
    o->rect.size = {r.w, r.h};
    return o;
}

// A hidden panel at (100, 800) with a Buy button on it, over a backdrop button.
struct SlideFixture : ::testing::Test {
    Log log;
    Engine engine{Services{.log = &log}};
    GameObject* panel = nullptr;
    GameObject* buy = nullptr;
    Animator* animator = nullptr;
    SlideAnimation* slide = nullptr;
    int buys = 0, backdropTaps = 0;

    void SetUp() override {
        log.SetEcho(false);
        engine.RegisterScene(0, "slide", [this](Scene& s) {
            GameObject* back = Box(s, "Backdrop", {0, 0, 1080, 1920});
            back->AddComponent<Image>();
            back->AddComponent<Button>()->AddListener([this] { ++backdropTaps; });
            panel = Box(s, "Panel", {100, kRestY, 880, 600}, back);
            panel->AddComponent<Image>();
            animator = panel->AddComponent<Animator>();
            slide = panel->AddComponent<SlideAnimation>("storeOpen");
            buy = Box(s, "Buy", {40, 40, 200, 100}, panel);
            buy->AddComponent<Image>();
            buy->AddComponent<Button>()->AddListener([this] { ++buys; });
            panel->SetActive(false);
        });
        ASSERT_TRUE(engine.LoadScene("slide"));
        engine.Frame(0.0f);
    }
    float Y() const { return panel->WorldRect().y; }
    void Tap(Vec2 p) {
        engine.PointerPress(p);
        engine.PointerRelease();
        engine.Frame(0.0f);  // the tap in a frame of its own, so the slide stands still
    }
};

float EaseOut(float t) {
    return 1.0f - std::pow(1.0f - t, 3.0f);
}

TEST_F(SlideFixture, OpensFromBelowEasingOutThenClosesAndHides) {
    animator->SetBool("storeOpen", true);
    // Shown at once, just below the screen, before any frame draws it.
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_FLOAT_EQ(Y(), 1920.0f);
    std::vector<float> ys;
    for (int i = 1; i <= 5; ++i) {
        engine.Frame(kDt);
        ys.push_back(Y());
        EXPECT_NEAR(Y(), kRestY + 1120.0f * (1.0f - EaseOut(i * 0.2f)), 0.05f) << i;
    }
    EXPECT_FLOAT_EQ(Y(), kRestY);
    EXPECT_FALSE(slide->sliding());
    // Ease-out: each step shorter than the one before.
    EXPECT_GT(1920.0f - ys[0], ys[0] - ys[1]);
    EXPECT_GT(ys[1] - ys[2], ys[3] - ys[4]);
    engine.Frame(kDt);
    EXPECT_FLOAT_EQ(Y(), kRestY);

    animator->SetBool("storeOpen", false);
    for (int i = 1; i <= 4; ++i) {
        engine.Frame(kDt);
        EXPECT_TRUE(panel->activeSelf()) << i;
        EXPECT_NEAR(Y(), kRestY + 1120.0f * (1.0f - EaseOut(1.0f - i * 0.2f)), 0.05f) << i;
    }
    engine.Frame(kDt);
    EXPECT_FALSE(panel->activeSelf());
    // Hidden back at its resting place, as the scene built it.
    EXPECT_FLOAT_EQ(Y(), kRestY);

    // And again, from hidden.
    animator->SetBool("storeOpen", true);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_FLOAT_EQ(Y(), 1920.0f);
    for (int i = 0; i < 5; ++i) engine.Frame(kDt);
    EXPECT_FLOAT_EQ(Y(), kRestY);
}

TEST_F(SlideFixture, OnlyChangesOfItsOwnParameterMoveItAndATurnMidwayDoesNotJump) {
    animator->SetBool("storeOpen", false);  // unset already reads false: no change
    animator->SetBool("other", true);
    engine.Frame(kDt);
    EXPECT_FALSE(panel->activeSelf());

    animator->SetBool("storeOpen", true);
    engine.Frame(kDt);
    engine.Frame(kDt);
    animator->SetBool("storeOpen", true);  // no change: the slide goes on as it was
    engine.Frame(kDt);
    const float before = Y();
    EXPECT_NEAR(before, kRestY + 1120.0f * (1.0f - EaseOut(0.6f)), 0.05f);
    // Closed on its way in: it turns back from where it is.
    animator->SetBool("storeOpen", false);
    EXPECT_FLOAT_EQ(Y(), before);
    engine.Frame(kDt);
    EXPECT_NEAR(Y(), kRestY + 1120.0f * (1.0f - EaseOut(0.4f)), 0.05f);
    engine.Frame(kDt);
    engine.Frame(kDt);
    EXPECT_FALSE(panel->activeSelf());

    // Readable by the scenario runner.
    ComponentRegistry registry;
    registry.AddEveryType();
    Value v;
    ASSERT_TRUE(registry.Read(*slide, "open", v));
    EXPECT_EQ(std::get<bool>(v.v), false);
    ASSERT_TRUE(registry.Read(*slide, "shown", v));
    EXPECT_EQ(std::get<double>(v.v), 0.0);
}

TEST_F(SlideFixture, AnArrivingPanelTakesTapsWhereItIsAndALeavingOneLetsThemThrough) {
    const Vec2 buyAtRest{100 + 40 + 100, kRestY + 40 + 50};
    animator->SetBool("storeOpen", true);
    engine.Frame(kDt);  // a fifth of the way: the button is still far below its place
    Tap(buyAtRest);
    EXPECT_EQ(buys, 0);
    EXPECT_EQ(backdropTaps, 1);
    engine.Frame(kDt);
    engine.Frame(kDt);
    Tap(buy->WorldRect().Centre());  // on its way in, where it is now
    EXPECT_EQ(buys, 1);
    for (int i = 0; i < 3; ++i) engine.Frame(kDt);
    Tap(buyAtRest);
    EXPECT_EQ(buys, 2);

    animator->SetBool("storeOpen", false);
    engine.Frame(kDt);
    ASSERT_TRUE(panel->activeSelf());
    Tap(buy->WorldRect().Centre());  // still on screen, but leaving
    EXPECT_EQ(buys, 2);
    EXPECT_EQ(backdropTaps, 2);
    // A press on the button before the close does not buy when it lifts during the slide.
    animator->SetBool("storeOpen", true);
    for (int i = 0; i < 5; ++i) engine.Frame(kDt);
    engine.PointerPress(buyAtRest);
    engine.Frame(0.0f);
    animator->SetBool("storeOpen", false);
    engine.Frame(kDt);
    engine.PointerRelease();
    engine.Frame(0.0f);
    EXPECT_EQ(buys, 2);
}

}  // namespace
}  // namespace qv
