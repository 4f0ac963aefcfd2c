#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "GameRun.h"
#include "SdlRig.h"
#include "SdlTestSupport.h"
#include "platform/DrawList.h"
#include "platform/Engine.h"
#include "platform/GameHost.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/PrefStore.h"
#include "platform/Resources.h"
#include "platform/Scene.h"
#include "platform/Text.h"

namespace qv {
namespace {

using namespace sdltest;

TEST(SdlBackend, MouseActsAsOneFingerWithNoHover) {
    Finger* finger = nullptr;
    Rig rig(
        [&](Scene& s) {
            GameObject* o = Box(s, "Pad", {0, 0, 1080, 960});
            o->AddComponent<Image>("", Color{80, 80, 80, 255});
            finger = o->AddComponent<Finger>();
        },
        960, 540);  // landscape: canvas x from 328 to 632, scale 0.28125
    ASSERT_TRUE(rig.host);
    const Letterbox& box = rig.backend->renderer().letterbox();
    auto at = [&](float cx, float cy) {
        const Rect r = box.ToScreen({cx, cy, 0, 0});
        return std::pair<int, int>{static_cast<int>(std::lround(r.x)),
                                   static_cast<int>(std::lround(r.y))};
    };
    rig.Frame();  // the scene is loaded in the first frame
    // Moving without the button is not hover: nothing is told.
    auto [hx, hy] = at(500, 500);
    PushMouse(SDL_MOUSEMOTION, hx, hy);
    rig.Frame();
    EXPECT_TRUE(finger->events.empty());
    // A press on the bar beside the canvas touches nothing.
    PushMouse(SDL_MOUSEBUTTONDOWN, 5, 100);
    PushMouse(SDL_MOUSEMOTION, 10, 100);
    PushMouse(SDL_MOUSEBUTTONUP, 10, 100);
    rig.Frame();
    EXPECT_TRUE(finger->events.empty());

    auto [px, py] = at(200, 300);
    PushMouse(SDL_MOUSEBUTTONDOWN, px, py);
    rig.Frame();
    ASSERT_EQ(finger->events, (std::vector<std::string>{"enter", "down"}));
    EXPECT_NEAR(finger->positions.back().x, 200.0f, 4.0f);
    EXPECT_NEAR(finger->positions.back().y, 300.0f, 4.0f);
    for (int i = 1; i <= 4; ++i) {
        auto [mx, my] = at(200.0f + 100.0f * i, 300.0f);
        PushMouse(SDL_MOUSEMOTION, mx, my);
        rig.Frame();
    }
    auto [rx, ry] = at(600, 300);
    PushMouse(SDL_MOUSEBUTTONUP, rx, ry);
    rig.Frame();
    EXPECT_EQ(finger->events, (std::vector<std::string>{"enter", "down", "drag", "up", "click",
                                                        "enddrag", "exit"}));
    EXPECT_NEAR(finger->positions.back().x, 600.0f, 4.0f);
    EXPECT_FALSE(rig.host->engine().primaryHeld());
}

TEST(SdlBackend, TouchUsesTheFirstFingerOnly) {
    Finger* finger = nullptr;
    Rig rig([&](Scene& s) {
        GameObject* o = Box(s, "Pad", {0, 0, 1080, 1920});
        o->AddComponent<Image>("", Color{80, 80, 80, 255});
        finger = o->AddComponent<Finger>();
    });
    ASSERT_TRUE(rig.host);
    auto touch = [&](Uint32 type, SDL_FingerID id, float cx, float cy) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = cx / 1080.0f;  // the canvas fills this portrait window
        e.tfinger.y = cy / 1920.0f;
        rig.backend->HandleEvent(e);
    };
    rig.Frame();  // the scene is loaded in the first frame
    touch(SDL_FINGERDOWN, 1, 300, 400);
    touch(SDL_FINGERDOWN, 2, 900, 1800);  // a second finger is ignored throughout
    rig.Frame();
    touch(SDL_FINGERMOTION, 2, 900, 1700);
    touch(SDL_FINGERMOTION, 1, 500, 400);
    rig.Frame();
    EXPECT_NEAR(rig.host->engine().pointerPosition().x, 500.0f, 1.0f);
    touch(SDL_FINGERUP, 2, 900, 1700);
    rig.Frame();
    EXPECT_TRUE(rig.host->engine().primaryHeld());
    touch(SDL_FINGERUP, 1, 520, 410);
    rig.Frame();
    EXPECT_FALSE(rig.host->engine().primaryHeld());
    EXPECT_EQ(finger->events, (std::vector<std::string>{"enter", "down", "drag", "up", "click",
                                                        "enddrag", "exit"}));
    EXPECT_NEAR(finger->positions.front().x, 300.0f, 1.0f);
    EXPECT_NEAR(finger->positions.front().y, 400.0f, 1.0f);
}

SDL_Event WindowEvent(SDL_Window* window, Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    e.window.windowID = SDL_GetWindowID(window);
    return e;
}

SDL_Event AppEvent(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    return e;
}

// How the system takes a touch away: the events it sends (none when the device just goes),
// and what shows the window again afterwards.
struct Interruption {
    const char* name;
    bool touch;  // a finger, else the mouse
    std::vector<Uint8> window;
    std::optional<Uint32> app;
    bool deviceGone = false;
    std::optional<Uint8> back;
};

const std::vector<Interruption>& Interruptions() {
    static const std::vector<Interruption> cases = {
        {"mouse, focus lost", false, {SDL_WINDOWEVENT_FOCUS_LOST}, {}, false, {}},
        {"mouse, minimised",
         false,
         {SDL_WINDOWEVENT_MINIMIZED},
         {},
         false,
         SDL_WINDOWEVENT_RESTORED},
        {"mouse, hidden", false, {SDL_WINDOWEVENT_HIDDEN}, {}, false, SDL_WINDOWEVENT_SHOWN},
        {"touch, focus lost", true, {SDL_WINDOWEVENT_FOCUS_LOST}, {}, false, {}},
        {"touch, sent to the background", true, {}, SDL_APP_WILLENTERBACKGROUND, false, {}},
        {"touch, device removed", true, {}, {}, true, {}},
    };
    return cases;
}

// Presses (mouse or finger) at canvas points and interrupts the touch, through the backend's
// own event handling.
struct Presser {
    SdlBackend& backend;
    const Interruption& how;
    bool deviceThere = true;

    void At(Uint32 mouseType, Uint32 fingerType, Vec2 canvas) {
        const Rect r = backend.renderer().letterbox().ToScreen({canvas.x, canvas.y, 0, 0});
        if (!how.touch) {
            PushMouse(mouseType, static_cast<int>(std::lround(r.x)),
                      static_cast<int>(std::lround(r.y)));
            return;
        }
        const Letterbox& box = backend.renderer().letterbox();
        SDL_Event e{};
        e.type = fingerType;
        e.tfinger.touchId = 7;
        e.tfinger.fingerId = 1;
        e.tfinger.x = r.x / box.outputWidth;
        e.tfinger.y = r.y / box.outputHeight;
        SDL_PushEvent(&e);
    }
    void Down(Vec2 p) {
        deviceThere = true;
        backend.touchDeviceListed = [this](std::int64_t device) {
            return device == 7 && deviceThere;
        };
        At(SDL_MOUSEBUTTONDOWN, SDL_FINGERDOWN, p);
    }
    void Move(Vec2 p) { At(SDL_MOUSEMOTION, SDL_FINGERMOTION, p); }
    void Interrupt() {
        for (Uint8 w : how.window) {
            SDL_Event e = WindowEvent(backend.window(), w);
            SDL_PushEvent(&e);
        }
        if (how.app) {
            SDL_Event e = AppEvent(*how.app);
            SDL_PushEvent(&e);
        }
        deviceThere = !how.deviceGone;
    }
    void ShowAgain() {
        if (!how.back) return;
        SDL_Event e = WindowEvent(backend.window(), *how.back);
        SDL_PushEvent(&e);
    }
};

// An interrupted touch ends without up, click, end of drag or exit: nothing under the finger
// may take it for a release there.
TEST(SdlBackend, InterruptedTouchesAreCancelledNotReleased) {
    for (const Interruption& how : Interruptions()) {
        SCOPED_TRACE(how.name);
        Finger* finger = nullptr;
        Rig rig([&](Scene& s) {
            GameObject* o = Box(s, "Pad", {0, 0, 1080, 1920});
            o->AddComponent<Image>("", Color{80, 80, 80, 255});
            finger = o->AddComponent<Finger>();
        });
        ASSERT_TRUE(rig.host);
        rig.Frame();
        Presser press{*rig.backend, how};
        press.Down({300, 400});
        rig.Frame();
        for (int i = 1; i <= 3; ++i) {
            press.Move({300.0f + 100.0f * i, 400});
            rig.Frame();
        }
        ASSERT_TRUE(rig.host->engine().primaryHeld());
        press.Interrupt();
        rig.Frame();
        press.ShowAgain();
        rig.Frame();
        EXPECT_FALSE(rig.host->engine().primaryHeld());
        EXPECT_EQ(finger->events, (std::vector<std::string>{"enter", "down", "drag"}));
        EXPECT_EQ(rig.host->engine().touchesEnded(), 1u);

        // The next touch starts afresh.
        press.Down({500, 900});
        rig.Frame();
        EXPECT_TRUE(rig.host->engine().primaryHeld());
    }
}

// The play-test case: an item carried over the Bin when the window loses the touch goes back
// to the board instead of into the Bin.
TEST(SdlBackend, AnItemCarriedOverTheBinWhenTheTouchIsInterruptedReturnsToTheBoard) {
    for (const Interruption& how : Interruptions()) {
        SCOPED_TRACE(how.name);
        GameRun run;
        ASSERT_TRUE(run.host);
        run.Frames(5);
        run.Tap(run.RectOf("SkipTutorial").Centre());
        run.Frames(2);
        ASSERT_EQ(run.KindIn(0), 1);
        ASSERT_EQ(run.prefs().GetInt("1"), 1);
        const Rect board = run.RectOf("#Inventory");
        const Vec2 bin = run.RectOf("BottomBar/Trash").Centre();

        Presser press{*run.backend, how};
        const Vec2 from = run.SlotRect(0).Centre();
        press.Down(from);
        run.Frames(3);
        for (int i = 1; i <= 6; ++i) {
            const float t = i / 6.0f;
            press.Move({from.x + (bin.x - from.x) * t, from.y + (bin.y - from.y) * t});
            run.Frames(3);
        }
        ASSERT_TRUE(run.Lifted());
        EXPECT_EQ(run.KindIn(0), 0);  // carried, so not in its slot

        press.Interrupt();
        run.Frames(3);
        press.ShowAgain();
        run.Frames(3);
        EXPECT_FALSE(run.engine().primaryHeld());
        EXPECT_FALSE(run.Lifted());
        const auto onBoard = run.ItemsIn(board);
        ASSERT_EQ(onBoard.size(), 1u);
        EXPECT_EQ(onBoard.front().picture, "1");
        EXPECT_EQ(run.prefs().GetInt("1"), 1);

        // Let go over the Bin, the same drag does discard it: the drag above reached the Bin.
        const Vec2 back = onBoard.front().rect.Centre();
        press.Down(back);
        run.Frames(3);
        for (int i = 1; i <= 6; ++i) {
            const float t = i / 6.0f;
            press.Move({back.x + (bin.x - back.x) * t, back.y + (bin.y - back.y) * t});
            run.Frames(3);
        }
        press.At(SDL_MOUSEBUTTONUP, SDL_FINGERUP, bin);
        run.Frames(5);
        EXPECT_EQ(run.ItemsIn(board).size(), 0u);
        EXPECT_EQ(run.prefs().GetInt("1"), 0);
    }
}

TEST(SdlBackend, AQuickClickWithinOneFrameOpensAGiftBox) {
    GameRun run;
    ASSERT_TRUE(run.host);
    run.Frames(5);
    run.Tap(run.RectOf("SkipTutorial").Centre());
    run.Frames(2);
    run.Wait(15.5f);  // the first gift box drops into slot 1
    ASSERT_EQ(run.KindIn(1), 55);

    // Press and release reach the backend before one frame, as a quick mouse click can.
    const Vec2 box = run.SlotRect(1).Centre();
    run.Mouse(SDL_MOUSEBUTTONDOWN, box);
    run.Mouse(SDL_MOUSEBUTTONUP, box);
    run.Frames(3);
    EXPECT_EQ(run.KindIn(1), 1);  // opened into the kind progress gives
    EXPECT_EQ(run.prefs().GetInt("1"), 2);
    EXPECT_FALSE(run.engine().primaryHeld());
    EXPECT_FALSE(run.Lifted());

    // A quick click on an item puts it straight back.
    run.Mouse(SDL_MOUSEBUTTONDOWN, run.SlotRect(0).Centre());
    run.Mouse(SDL_MOUSEBUTTONUP, run.SlotRect(0).Centre());
    run.Frames(3);
    EXPECT_EQ(run.KindIn(0), 1);
    EXPECT_FALSE(run.Lifted());
}

TEST(SdlBackend, HiddenWindowPausesDrawingAndSavesTheStore) {
    TempDir dir("pause");
    const std::string store = (dir.path / "profile.prefs").string();
    Rig rig(
        [](Scene& s) {
            Box(s, "Back", {0, 0, 1080, 1920})->AddComponent<Image>("", Color{9, 9, 9, 255});
        },
        540, 960, SdlRenderer::DefaultFontPaths(), store);
    ASSERT_TRUE(rig.host);
    rig.Frame();
    rig.host->prefs().SetInt("Probe", 7);

    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_MINIMIZED;
    rig.backend->HandleEvent(e);
    EXPECT_TRUE(rig.backend->drawingPaused());
    EXPECT_TRUE(std::filesystem::exists(store));  // saved at once, not a second later
    RgbImage shot;
    rig.backend->PumpEvents();
    rig.host->Frame(1.0f / 60.0f);
    EXPECT_FALSE(rig.backend->Capture(shot));  // nothing was painted
    rig.backend->Present();

    e.window.event = SDL_WINDOWEVENT_RESTORED;
    rig.backend->HandleEvent(e);
    EXPECT_FALSE(rig.backend->drawingPaused());
    rig.Frame(&shot);
    EXPECT_EQ(PixelAt(shot, 270, 480), (Color{9, 9, 9, 255}));
}

TEST(SdlBackend, ResizedWindowIsReportedToTheDevice) {
    Rig rig([](Scene& s) {
        Box(s, "Back", {0, 0, 1080, 1920})->AddComponent<Image>("", Color{9, 9, 9, 255});
    });
    ASSERT_TRUE(rig.host);
    rig.Frame();
    EXPECT_EQ(rig.host->device().screenWidth, 540);
    EXPECT_EQ(rig.host->device().screenHeight, 960);
    SDL_SetWindowSize(rig.backend->window(), 1200, 700);
    RgbImage shot;
    rig.Frame(&shot);
    EXPECT_EQ(rig.host->device().screenWidth, 1200);
    EXPECT_EQ(rig.host->device().screenHeight, 700);
    EXPECT_EQ(shot.width, 1200);
    // Landscape: the canvas is letterboxed, bars on both sides.
    EXPECT_LT(PixelAt(shot, 10, 350).r, 30);
    EXPECT_EQ(PixelAt(shot, 600, 350), (Color{9, 9, 9, 255}));
}

// The share confirmation is a toast above the bottom bar (canvas y 1730 on): large text on a

}  // namespace
}  // namespace qv
