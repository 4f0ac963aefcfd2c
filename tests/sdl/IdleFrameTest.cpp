/*
 * Checks when the SDL backend paints a frame and when it skips one because nothing changed. A
 * small still scene runs on a real backend, and each frame goes through pumping events, running
 * the host and presenting, whose result says whether the window was updated. The tests first let
 * the screen go idle, then disturb it through the scene, window events or a message, and expect
 * painting to resume and stop again.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>
#include <memory>
#include <string>

#include "SdlTestSupport.h"
#include "platform/GameHost.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Scene.h"
#include "platform/Text.h"

namespace qv {
namespace {

using namespace sdltest;

// A still background with one label, painted by a backend of its own.
struct StillScreen {
    // Declared before the host, which is built on its services, so that it is destroyed after it.
    std::unique_ptr<SdlBackend> backend = MakeBackend();
    std::unique_ptr<GameHost> host;
    // Not owned: the component belongs to the scene, and Build fills this in.
    Text* label = nullptr;

    StillScreen() {
        // With no backend the host stays null, which each test asserts on before running a frame.
        if (!backend) return;
        host = std::make_unique<GameHost>(
            GameHost::Options{}, backend->services(), [this](GameHost& h) {
                h.engine().RegisterScene(0, "still", [this](Scene& s) { Build(s); });
            });
        host->log().SetEcho(false);
        host->Start("still");
        backend->Attach(*host);
    }
    void Build(Scene& s) {
        GameObject* back = s.CreateObject("Back");
        back->rect.anchor = {0, 0};
        back->rect.pivot = {0, 0};
        back->rect.size = {1080, 1920};
        back->AddComponent<Image>("", Color{20, 40, 60, 255});
        GameObject* text = s.CreateObject("Label", back);
        text->rect.size = {600, 120};
        label = text->AddComponent<Text>("10", 80.0f);
    }
    // Runs one frame; whether it was presented.
    bool Frame() {
        backend->PumpEvents();
        host->Frame(1.0f / 60.0f);
        return backend->Present();
    }
    // Hands a made-up window event straight to the backend, without SDL's queue or any real change
    // to the window.
    void Window(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        backend->HandleEvent(e);
    }
};

TEST(IdleFrames, AnUnchangedFrameIsNeitherPaintedNorPresentedAndAChangedOneIs) {
    StillScreen screen;
    ASSERT_TRUE(screen.host);
    EXPECT_TRUE(screen.Frame());  // the first frame of an engine
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(screen.Frame()) << "frame " << i;
    EXPECT_EQ(screen.backend->presentedFrames(), 1u);
    EXPECT_EQ(screen.backend->skippedFrames(), 5u);

    screen.label->text.pop_back();  // "1"
    EXPECT_TRUE(screen.Frame());
    EXPECT_FALSE(screen.Frame());
    screen.label->gameObject().SetActive(false);
    EXPECT_TRUE(screen.Frame());
    EXPECT_FALSE(screen.Frame());

    // A skipped frame still gives its picture to a capture, and is then shown.
    screen.backend->PumpEvents();
    // The steps of Frame() are written out here because the capture has to come between the host's
    // frame and Present.
    screen.host->Frame(1.0f / 60.0f);
    RgbImage shot;
    ASSERT_TRUE(screen.backend->Capture(shot));
    EXPECT_EQ(PixelAt(shot, 270, 480), (Color{20, 40, 60, 255}));
    EXPECT_TRUE(screen.backend->Present());
}

TEST(IdleFrames, TheWindowAskingForAPaintGetsOneWhateverTheList) {
    StillScreen screen;
    ASSERT_TRUE(screen.host);
    screen.Frame();
    // The screen must be idle first, or a painted frame below would prove nothing about the event.
    ASSERT_FALSE(screen.Frame());
    for (Uint8 what : {SDL_WINDOWEVENT_EXPOSED, SDL_WINDOWEVENT_SHOWN, SDL_WINDOWEVENT_RESTORED,
                       SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_SIZE_CHANGED}) {
        SCOPED_TRACE(static_cast<int>(what));
        screen.Window(what);
        EXPECT_TRUE(screen.Frame());
        // One request buys one paint: the next frame is idle again.
        EXPECT_FALSE(screen.Frame());
    }

    // A real resize reaches the backend through SDL's own events.
    SDL_SetWindowSize(screen.backend->window(), 700, 700);
    RgbImage shot;
    screen.backend->PumpEvents();
    screen.host->Frame(1.0f / 60.0f);
    ASSERT_TRUE(screen.backend->Capture(shot));
    EXPECT_EQ(shot.width, 700);
    EXPECT_TRUE(screen.backend->Present());
    EXPECT_FALSE(screen.Frame());

    // Hidden, nothing is painted; shown again, the frame is.
    screen.Window(SDL_WINDOWEVENT_MINIMIZED);
    EXPECT_FALSE(screen.Frame());
    screen.Window(SDL_WINDOWEVENT_RESTORED);
    EXPECT_TRUE(screen.Frame());
}

TEST(IdleFrames, FramesUnderAMessageArePaintedUntilItHasGone) {
    StillScreen screen;
    ASSERT_TRUE(screen.host);
    screen.Frame();
    ASSERT_FALSE(screen.Frame());
    screen.backend->ShowMessage("Saved", 0.05);
    EXPECT_TRUE(screen.Frame());
    EXPECT_TRUE(screen.Frame());
    // 80 ms outlasts the message's 0.05 s, so it has expired by the next frame.
    SDL_Delay(80);
    EXPECT_TRUE(screen.Frame());  // the frame that takes it away
    EXPECT_FALSE(screen.Frame());
}

}  // namespace
}  // namespace qv
