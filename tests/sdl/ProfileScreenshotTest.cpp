#include <gtest/gtest.h>

#include <SDL.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "GameRun.h"
#include "SdlTestSupport.h"
#include "platform/DrawList.h"
#include "platform/Engine.h"
#include "platform/GameHost.h"
#include "platform/GameObject.h"
#include "platform/InputField.h"
#include "platform/PngWriter.h"
#include "platform/Scene.h"
#include "platform/Text.h"
#include "scenes/Install.h"

namespace qv {
namespace {

using namespace sdltest;

// A first launch at phone size (540x960), with no profile database behind it.
struct ProfileRun : GameRun {
    ProfileRun() : GameRun("profile") {}
    Scene& scene() { return *host->engine().scene(); }
    Rect Screen(std::string_view path) { return GameRun::Screen(RectOf(path)); }
    void Tap(std::string_view path) {
        const Rect r = Screen(path);
        const int x = static_cast<int>(std::lround(r.x + r.w / 2)),
                  y = static_cast<int>(std::lround(r.y + r.h / 2));
        PushMouse(SDL_MOUSEBUTTONDOWN, x, y);
        Frames(2);
        PushMouse(SDL_MOUSEBUTTONUP, x, y);
        Frames(2);
    }
    void TypeText(const char* utf8) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
        SDL_PushEvent(&e);
        Frames(1);
    }
    void Key(SDL_Keycode key, Uint16 mod = KMOD_NONE) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        e.key.keysym.mod = mod;
        SDL_PushEvent(&e);
        Frames(1);
    }
};

bool Amber(Color p) {
    return p.r > 200 && p.g > 140 && p.b < 120;
}
bool Green(Color p) {
    return p.g > 140 && p.r < 110 && p.b < 140;
}
bool Dark(Color p) {
    return p.r < 90 && p.g < 90 && p.b < 90;
}
bool White(Color p) {
    return p.r > 235 && p.g > 235 && p.b > 235;
}
bool Blue(Color p) {
    return p.b > 180 && p.r < 100 && p.g > 90 && p.g < 150;
}

// A loopback port that takes connections and never answers them.
struct Silent {
    int fd = -1;
    int port = 0;
    Silent() {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
            ::listen(fd, 8) == 0 &&
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
            port = ntohs(addr.sin_port);
    }
    ~Silent() { ::close(fd); }
};

TEST(ProfileScreenshot, TheRegistrationScreenTakesANicknameAndACountry) {
    ProfileRun run;
    ASSERT_TRUE(run.host);
    run.Frames(2);
    InputField* field = run.scene().Find("Nickname/Field")->GetComponent<InputField>();
    ASSERT_TRUE(field);

    // Typed through SDL's text input, edited with the keys, pasted, capped at 24.
    run.Tap("Nickname/Field");
    ASSERT_TRUE(field->focused());
    EXPECT_TRUE(SDL_IsTextInputActive());
    run.TypeText("Anx");
    run.Key(SDLK_BACKSPACE);
    run.TypeText("na");
    run.Key(SDLK_LEFT);
    run.Key(SDLK_LEFT);
    run.Key(SDLK_DELETE);
    EXPECT_EQ(field->text, "Ana");
    EXPECT_EQ(field->caret(), 2u);
    run.Key(SDLK_END);
    ASSERT_EQ(SDL_SetClipboardText(" Lovelace of the Analytical Engine\n"), 0);
    run.Key(SDLK_v, KMOD_CTRL);
    EXPECT_EQ(field->text, "Ana Lovelace of the Anal");  // 24 characters
    run.Key(SDLK_BACKSPACE);
    run.Key(SDLK_BACKSPACE);
    run.Key(SDLK_BACKSPACE);
    run.Key(SDLK_BACKSPACE);
    run.Key(SDLK_BACKSPACE);
    run.Key(SDLK_BACKSPACE);
    run.Key(SDLK_BACKSPACE);
    run.Key(SDLK_BACKSPACE);
    run.Key(SDLK_BACKSPACE);
    run.Key(SDLK_BACKSPACE);
    run.Key(SDLK_BACKSPACE);
    run.Key(SDLK_BACKSPACE);
    run.Key(SDLK_BACKSPACE);
    EXPECT_EQ(field->text, "Ana Lovelac");

    const RgbImage typing = run.Shot("40-profile-typing");
    // The logo's emblem, the white field with dark letters and a caret, the green send
    // control, the status line in amber.
    EXPECT_GT(CountPixels(typing, run.Screen("Logo/Emblem"), Amber), 8000);
    const Rect fieldRect = run.Screen("Nickname/Field");
    EXPECT_GT(CountPixels(typing, fieldRect, White), 20000);
    EXPECT_GT(CountPixels(typing, fieldRect, Dark), 600);
    EXPECT_GT(CountPixels(typing, run.Screen("Send"), Green), 15000);
    EXPECT_GT(CountPixels(typing, run.Screen("Status"), Amber), 300);
    EXPECT_EQ(run.scene().Find("Status")->GetComponent<Text>()->text, "Please enter a username");
    // The caret: a dark column just after the text, taller than any letter stroke is wide.
    // Moving it to the start moves those pixels.
    run.Key(SDLK_HOME);
    const RgbImage home = run.Shot("41-profile-caret-home");
    EXPECT_GT(DifferingPixels(typing, home, fieldRect), 60);
    EXPECT_LT(DifferingPixels(typing, home, fieldRect), 2000);
    // The count of characters shown to the player.
    std::string shownCount;
    for (const DrawCommand& c : run.host->engine().drawList().commands())
        if (c.kind == DrawCommand::Kind::Text && c.text.find("/24") != std::string_view::npos)
            shownCount = std::string(c.text);
    EXPECT_EQ(shownCount, "11/24");

    // Return ends the editing and SDL's text input with it.
    run.Key(SDLK_RETURN);
    EXPECT_FALSE(field->focused());
    run.Frames(1);
    EXPECT_FALSE(SDL_IsTextInputActive());

    // The country picker: its list, narrowed as the player types.
    run.Tap("Nickname/Country");
    const RgbImage list = run.Shot("42-profile-countries");
    // Rows of names from the top of the alphabet fill the list.
    EXPECT_GT(CountPixels(list, run.Screen("Countries/Card/List/Content/Albania"),
                          [](Color c) { return c.r > 200 && c.g > 200; }),
              400);
    run.TypeText("ice");
    run.Frames(1);
    const RgbImage picker = run.Shot("43-profile-country-search");
    GameObject* iceland = run.scene().Find("Countries/Card/List/Content/Iceland");
    ASSERT_TRUE(iceland);
    EXPECT_TRUE(iceland->activeInHierarchy());
    EXPECT_FALSE(run.scene().Find("Countries/Card/List/Content/Chile")->activeSelf());
    EXPECT_GT(CountPixels(picker, run.Screen("Countries/Card/List/Content/Iceland"),
                          [](Color c) { return c.r > 200 && c.g > 200; }),
              400);  // its name, in white on the row
    run.Tap("Countries/Card/List/Content/Iceland");
    EXPECT_FALSE(run.scene().Find("Countries")->activeInHierarchy());
    EXPECT_EQ(run.scene().Find("Nickname/Country/Label")->GetComponent<Text>()->text, "Iceland");
    const RgbImage filled = run.Shot("44-profile-filled");
    // The score control beside send, blue with its caption, shown with the screen.
    EXPECT_TRUE(run.scene().Find("Nickname/Score")->activeInHierarchy());
    EXPECT_GT(CountPixels(filled, run.Screen("Nickname/Score"), Blue), 6000);
    EXPECT_GT(CountPixels(filled, run.Screen("Nickname/Score"), White), 150);
    EXPECT_GT(CountPixels(filled, run.Screen("Send"), Green), 15000);

    // A nickname the database cannot hold: refused at once, the characters named, nothing
    // sent and nothing turning.
    field->SetText("Ana.Lovelace#1");
    run.Tap("Send");
    const RgbImage characters = run.Shot("45-profile-nickname-characters");
    EXPECT_EQ(run.scene().Find("Status")->GetComponent<Text>()->text,
              "A nickname cannot contain . / # $ [ ] or control characters");
    EXPECT_FALSE(run.scene().Find("Busy")->activeInHierarchy());
    EXPECT_EQ(run.backend->rest.Open(), 0u);
    EXPECT_GT(CountPixels(characters, run.Screen("Status"), Amber), 600);

    // Sent: the busy indicator turns while the nickname test is open. The database here
    // takes the connection and never answers.
    field->SetText("Ana Lovelac");
    Silent silent;
    ASSERT_GT(silent.port, 0);
    run.backend->rest.SetBaseAddress("http://127.0.0.1:" + std::to_string(silent.port) + "/");
    run.backend->rest.totalTimeoutMs = 1500;
    run.Tap("Send");
    run.Frames(10);
    const RgbImage busy = run.Shot("46-profile-busy");
    EXPECT_TRUE(run.scene().Find("Busy")->activeInHierarchy());
    EXPECT_EQ(run.scene().Find("Status")->GetComponent<Text>()->text, "");
    EXPECT_EQ(run.host->engine().loadedSceneName(), "profile");
    EXPECT_GT(CountPixels(busy, run.Screen("Busy"), [](Color c) { return c.r > 150; }), 400);
    // It turns: a moment later other dots are bright.
    run.Frames(6);
    EXPECT_GT(DifferingPixels(busy, run.Shot("47-profile-busy-later"), run.Screen("Busy")), 100);

    // No answer in time: the wait ends with the reason, and the player may send again.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (run.scene().Find("Busy")->activeInHierarchy() &&
           std::chrono::steady_clock::now() < until) {
        run.Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const RgbImage noAnswer = run.Shot("48-profile-no-database");
    EXPECT_FALSE(run.scene().Find("Busy")->activeInHierarchy());
    EXPECT_EQ(run.scene().Find("Status")->GetComponent<Text>()->text,
              "Please check the internet connection");
    EXPECT_FALSE(run.host->device().networkReachable);
    EXPECT_LT(CountPixels(noAnswer, run.Screen("Busy"), [](Color c) { return c.r > 150; }), 50);
    EXPECT_EQ(run.host->engine().loadedSceneName(), "profile");
}

}  // namespace
}  // namespace qv
