#include "scenes/game/CoverFade.h"

#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Log.h"
#include "platform/Scene.h"

namespace qv::game {
namespace {

// The loading cover and the copy of it that fades once the cover has gone; the presenter
// shows a frame or keeps the one before, as a slow phone's start does.
struct CoverFadeFixture : ::testing::Test {
    Log log;
    Engine engine{Services{.log = &log}};
    GameObject* cover = nullptr;
    GameObject* copy = nullptr;
    Image* background = nullptr;
    bool showing = true;

    void SetUp() override {
        log.SetEcho(false);
        engine.RegisterScene(0, "cover", [this](Scene& s) {
            GameObject* holder = s.CreateObject("Loading");
            cover = s.CreateObject("LoadingCover", holder);
            cover->AddComponent<Image>("era 1", Color{255, 255, 255, 255});
            copy = s.CreateObject("CoverFade", holder);
            background = copy->AddComponent<Image>("era 1", Color{255, 255, 255, 255});
            copy->SetActive(false);
            auto* fade = holder->AddComponent<CoverFade>();
            fade->cover = cover;
            fade->copy = copy;
            fade->background = background;
        });
        engine.SetPresenter([this](const DrawList&) {
            if (!showing) engine.NoteFrameNotShown();
        });
        ASSERT_TRUE(engine.LoadScene(0));
        Frames(0.2f);
    }
    void Frames(float seconds) {
        for (float t = 0.0f; t < seconds - 1e-4f; t += 0.05f) engine.Frame(0.05f);
    }
};

TEST_F(CoverFadeFixture, TheFadeTakesItsTimeOnFramesShownOnly) {
    cover->SetActive(false);
    // Two seconds of frames that are drawn but not shown: the fade has not begun.
    showing = false;
    Frames(2.0f);
    EXPECT_TRUE(copy->activeSelf());
    EXPECT_EQ(background->color.a, 255);
    // Shown: held for 0.35 s, halfway out 0.225 s later, gone at 0.8 s.
    showing = true;
    Frames(0.3f);
    EXPECT_EQ(background->color.a, 255);
    Frames(0.3f);
    EXPECT_TRUE(copy->activeSelf());
    EXPECT_GT(background->color.a, 40);
    EXPECT_LT(background->color.a, 215);
    Frames(0.3f);
    EXPECT_FALSE(copy->activeSelf());
}

TEST_F(CoverFadeFixture, WhereEveryFrameShowsTheFadeIsOverInItsOwnTime) {
    cover->SetActive(false);
    Frames(0.6f);
    EXPECT_TRUE(copy->activeSelf());
    EXPECT_LT(background->color.a, 215);
    Frames(0.3f);
    EXPECT_FALSE(copy->activeSelf());
}

}  // namespace
}  // namespace qv::game
