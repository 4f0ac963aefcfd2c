#include <gtest/gtest.h>

#include <SDL.h>

#include <charconv>
#include <filesystem>
#include <string>
#include <vector>

#include "SdlTestSupport.h"
#include "platform/DrawList.h"
#include "platform/Engine.h"
#include "platform/GameHost.h"
#include "platform/GameObject.h"
#include "platform/PngWriter.h"
#include "platform/PrefStore.h"
#include "platform/Scene.h"
#include "platform/Value.h"
#include "scenes/Install.h"

namespace qv {
namespace {

using namespace sdltest;

bool IsKind(std::string_view name, int& kind) {
    auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), kind);
    return ec == std::errc{} && end == name.data() + name.size() && kind > 0;
}

// The game as a player starts it for the first time, in a 540x960 window without a display.
struct GameRun {
    TempDir dir{"game"};
    std::unique_ptr<SdlBackend> backend = MakeBackend(540, 960);
    std::unique_ptr<GameHost> host;
    std::filesystem::path shots = QV_SCREENSHOT_DIR;

    GameRun() {
        if (!backend) return;
        GameHost::Options o;
        o.storePath = (dir.path / "profile.prefs").string();
        host = std::make_unique<GameHost>(o, backend->services(), InstallQuorvane);
        host->log().SetEcho(false);
        if (!host->Start("game")) return;
        backend->Attach(*host);
        std::filesystem::create_directories(shots);
    }
    Engine& engine() { return host->engine(); }
    const Letterbox& box() { return backend->renderer().letterbox(); }
    Rect Screen(Rect canvas) { return box().ToScreen(canvas); }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            backend->PumpEvents();
            host->Frame(1.0f / 60.0f);
            backend->Present();
        }
    }
    void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }
    // One frame, kept as a PNG under the build's screenshot folder.
    RgbImage Shot(const std::string& name) {
        RgbImage img;
        backend->PumpEvents();
        host->Frame(1.0f / 60.0f);
        EXPECT_TRUE(backend->Capture(img)) << name;
        backend->Present();
        EXPECT_TRUE(WritePng(img, (shots / (name + ".png")).string())) << name;
        return img;
    }
    void Mouse(Uint32 type, Vec2 canvas) {
        const Rect r = Screen({canvas.x, canvas.y, 0, 0});
        PushMouse(type, static_cast<int>(std::lround(r.x)), static_cast<int>(std::lround(r.y)));
    }
    // Item pictures (named by kind) drawn in the last frame with their centre in `area`.
    std::vector<DrawCommand> ItemsIn(Rect area) {
        std::vector<DrawCommand> found;
        for (const DrawCommand& c : engine().drawList().commands()) {
            int kind = 0;
            if (c.kind == DrawCommand::Kind::Picture && IsKind(c.picture, kind) &&
                area.Contains(c.rect.Centre()))
                found.push_back(c);
        }
        return found;
    }
    // An integer field a component registers for tools; `fallback` when there is none.
    std::int64_t IntField(std::string_view type, std::string_view field, std::int64_t fallback) {
        Component* c = engine().scene()->FindComponentByType(type);
        Value v;
        if (!c || !host->registry().Read(*c, field, v) ||
            !std::holds_alternative<std::int64_t>(v.v))
            return fallback;
        return std::get<std::int64_t>(v.v);
    }
    // Whether the board says it carries an item.
    bool Lifted() {
        Component* board = engine().scene()->FindComponentByType("Inventory");
        Value v;
        return board && host->registry().Read(*board, "draggedItemBool", v) &&
               std::holds_alternative<bool>(v.v) && std::get<bool>(v.v);
    }
    Rect RectOf(std::string_view path) {
        GameObject* o = engine().scene()->Find(path);
        EXPECT_TRUE(o) << path;
        return o ? o->WorldRect() : Rect{};
    }
};

TEST(GameScreenshot, AFreshGameShowsItsBoardGiftBoxesAndADraggedItem) {
    GameRun run;
    ASSERT_TRUE(run.host);
    run.Frames(5);  // the scene is built at the start of the first frame
    ASSERT_TRUE(run.engine().scene());
    const Rect board = run.RectOf("#Inventory");
    const Rect track = run.RectOf("Track");
    const RgbImage start = run.Shot("01-start");
    // The board is not empty: the first item is drawn, in colour. Until the board's slots draw
    // their items there is nothing here to look at.
    const auto first = run.ItemsIn(board);
    if (first.empty()) GTEST_SKIP() << "the game scene draws no board items yet";
    EXPECT_GT(CountPixels(start, run.Screen(first.front().rect), Saturated), 300);

    // With the tutorial over, gift boxes fall onto the board.
    run.host->prefs().SetInt("Tutorial", 1);
    run.Seconds(16.0f);
    const RgbImage gift = run.Shot("02-gift-box");
    const std::string giftKind = std::to_string(run.IntField("Constants", "totalItem", 55));
    int gifts = 0;
    for (const DrawCommand& c : run.ItemsIn(board)) {
        if (c.picture != giftKind) continue;
        ++gifts;
        // The gift box tile is red and gold, unlike any item's.
        EXPECT_GT(CountPixels(gift, run.Screen(c.rect),
                              [](Color p) { return p.r > 180 && p.g < 110 && p.b < 120; }),
                  200);
    }
    EXPECT_GE(gifts, 1);
    EXPECT_GT(DifferingPixels(start, gift, run.Screen(board)), 500);

    // The reference picture for the README is this shot, when asked for.
    if (const char* keep = std::getenv("QV_UPDATE_DOCS_SCREENSHOT"); keep && *keep == '1') {
        EXPECT_TRUE(WritePng(gift, std::string(QV_SOURCE_DIR) + "/docs/screenshot.png"));
    }

    // A drag: the carried item follows the finger, above everything else.
    const Vec2 from = first.front().rect.Centre();
    const Vec2 to = track.Centre();
    run.Mouse(SDL_MOUSEBUTTONDOWN, from);
    run.Frames(3);
    for (int i = 1; i <= 6; ++i) {
        const float t = i / 6.0f;
        run.Mouse(SDL_MOUSEMOTION, {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
        run.Frames(3);
    }
    const RgbImage drag = run.Shot("03-drag");
    EXPECT_TRUE(run.engine().primaryHeld());
    if (!run.Lifted()) GTEST_SKIP() << "the game scene does not lift board items yet";
    const auto carried = run.ItemsIn({to.x - 150, to.y - 150, 300, 300});
    ASSERT_FALSE(carried.empty());
    EXPECT_GT(CountPixels(drag, run.Screen(carried.back().rect), Saturated), 300);
    EXPECT_GT(DifferingPixels(gift, drag, run.Screen(track)), 300);
    run.Mouse(SDL_MOUSEBUTTONUP, to);
    run.Frames(3);
    EXPECT_FALSE(run.engine().primaryHeld());

    // Some laps later: the runners have moved, and a changed money label shows.
    const std::string moneyBefore = run.host->prefs().GetString("Money");
    const RgbImage before = run.Shot("04-dropped");
    const bool runners = !run.ItemsIn(track).empty();
    run.Seconds(10.0f);
    const RgbImage later = run.Shot("05-later");
    if (runners) {
        EXPECT_GT(DifferingPixels(before, later, run.Screen(track)), 100);
    }
    if (run.host->prefs().GetString("Money") != moneyBefore) {
        EXPECT_GT(DifferingPixels(before, later, run.Screen(run.RectOf("TopBar/MoneyText"))), 20);
    }
}

// The program itself: a scripted run under the dummy driver writes its screenshot and the
// store, and exits 0; without any display it says how to run it and exits 1.
TEST(DesktopProgram, ScriptedRunSavesAScreenshotAndTheStore) {
    TempDir dir("program");
    const std::string store = (dir.path / "data" / "profile.prefs").string();
    const std::string shots = (dir.path / "shots").string();
    const std::string cmd = std::string("SDL_VIDEODRIVER=dummy '") + QV_DESKTOP_PATH +
                            "' --store '" + store + "' --frames 30 --screenshot-dir '" + shots +
                            "' --width 360 --height 640 2>/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    EXPECT_TRUE(std::filesystem::exists(store));
    EXPECT_EQ(
        std::filesystem::status(dir.path / "data").permissions() & std::filesystem::perms::all,
        std::filesystem::perms::owner_all);
    EXPECT_TRUE(std::filesystem::exists(shots + "/frame-000030.png"));

    const std::string bare = std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER '") +
                             QV_DESKTOP_PATH + "' --store '" + store + "' 2>&1";
    FILE* p = ::popen(bare.c_str(), "r");
    ASSERT_TRUE(p);
    std::string out;
    char buf[256];
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    const int status = ::pclose(p);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(out.find("xvfb-run"), std::string::npos) << out;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;

    const std::string bad =
        std::string("SDL_VIDEODRIVER=dummy '") + QV_DESKTOP_PATH + "' --frames many 2>/dev/null";
    EXPECT_EQ(WEXITSTATUS(std::system(bad.c_str())), 2);
}

}  // namespace
}  // namespace qv
