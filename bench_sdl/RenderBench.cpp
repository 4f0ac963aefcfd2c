// Frame cost of the desktop renderer under SDL's software renderer, without a display.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/DrawList.h"
#include "platform/Engine.h"
#include "platform/GameHost.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/sdl/SdlBackend.h"
#include "scenes/Install.h"

namespace {

using namespace qv;

// Returns null after printing the reason when SDL can't be set up; both callers test for that
// before using it.
std::unique_ptr<SdlBackend> Backend(int w, int h) {
    SdlBackend::Options o;
    o.width = w;
    o.height = h;
    o.softwareRenderer = true;
    // With vsync on, presenting would wait for the display and the timings would show its refresh
    // rate.
    o.vsync = false;
    std::string error;
    auto b = SdlBackend::Create(o, error);
    if (!b) std::fprintf(stderr, "no backend: %s\n", error.c_str());
    return b;
}

// What the game screen draws with a full board of fifteen slots and fifteen runners out:
// backdrop, bars, track, labels, slot tiles with items and their labels, one carried item.
struct FullBoard {
    // Entries 0 to 6 are the fixed labels; slot i then owns 7 + 2i (its count) and 8 + 2i (its
    // level), so slot 14 uses 35 and 36, the last of 37.
    std::vector<std::string> texts;
    std::vector<std::string> kinds;
    DrawList list;

    // Refills the list for one frame. Backdrop and panels go in before what lies on them, since
    // later commands paint over earlier ones.
    void Build(int frame) {
        // The strings are made on the first call and left alone afterwards: the draw list may
        // point into them, and unchanged labels let the text cache hit.
        if (texts.empty()) {
            texts = {"1.25K", "Level 3", "15/15", "212.50/sec", "Bin", "Shop", "Share"};
            for (int i = 0; i < 15; ++i) {
                // Steps of 7 modulo 54 give fifteen different kinds: slot 7 gets 50, slot 8 wraps
                // to 3 and slot 14 gets 45.
                kinds.push_back(std::to_string(1 + (i * 7) % 54));
                // Appended, not concatenated: GCC 12 warns falsely on "x" + std::string.
                texts.emplace_back("x").append(std::to_string(1 + i % 3));
                texts.emplace_back("Lv ").append(std::to_string(1 + (i * 7) % 54));
            }
        }
        list.Clear();
        list.Gradient({0, 0, 1080, 1920}, {118, 196, 250, 255}, {172, 226, 140, 255});
        list.Fill({0, 0, 1080, 150}, {16, 20, 32, 255});
        list.Text({40, 30, 560, 90}, texts[0], 64, {255, 255, 255, 255}, TextAlign::Left);
        list.Fill({640, 40, 400, 36}, {60, 60, 80, 255});
        list.Fill({640, 40, 170, 36}, {90, 200, 90, 255});
        list.Text({640, 84, 400, 44}, texts[1], 32, {255, 255, 255, 255}, TextAlign::Right);
        list.Fill({40, 170, 1000, 600}, {52, 96, 60, 255});
        list.Fill({80, 210, 920, 520}, {150, 110, 72, 255});
        list.Fill({170, 300, 740, 340}, {64, 118, 72, 255});
        for (int i = 0; i < 15; ++i) {  // runners walk round the loop
            // Runners stand 61 apart and move 3 a frame, wrapping at 920. At frame 100 runner 14
            // is at (300 + 854) % 920 = 234, drawn at x 314. The widest spread, 854, is under 920,
            // so no two share a place.
            const float t = static_cast<float>((frame * 3 + i * 61) % 920);
            list.Picture({80 + t, 212, 90, 90}, kinds[i], {255, 255, 255, 255});
        }
        list.Text({40, 780, 400, 70}, texts[2], 48, {255, 255, 255, 255}, TextAlign::Left);
        list.Text({440, 780, 600, 70}, texts[3], 48, {255, 255, 255, 255}, TextAlign::Right);
        list.Fill({40, 860, 1000, 790}, {34, 42, 64, 255});
        for (int i = 0; i < 15; ++i) {
            // Three columns by five rows: slot 14 is column 2, row 4, at x 692, y 1487. The 300 by
            // 140 tile leaves gaps of 26 and 14.
            const float x = 40 + (i % 3) * 326.0f, y = 871 + (i / 3) * 154.0f;
            list.Fill({x, y, 300, 140}, {58, 70, 102, 255});
            list.Picture({x + 14, y + 12, 116, 116}, kinds[i], {255, 255, 255, 255});
            list.Text({x + 198, y + 8, 90, 42}, texts[7 + i * 2], 29, {255, 255, 255, 255},
                      TextAlign::Right);
            list.Text({x + 134, y + 71, 150, 59}, texts[8 + i * 2], 42, {255, 255, 255, 255},
                      TextAlign::Right);
        }
        list.Fill({0, 1680, 1080, 240}, {16, 20, 32, 255});
        const Rect buttons[] = {{40, 1700, 200, 200}, {340, 1700, 400, 200}, {840, 1700, 200, 200}};
        for (int i = 0; i < 3; ++i) {
            list.Fill(buttons[i], {70, 110, 200, 255});
            list.Text(buttons[i], texts[4 + i], 48, {255, 255, 255, 255}, TextAlign::Centre);
        }
        // Added last to lie on top, with the kind slot 3 already shows, so it brings in no further
        // picture name.
        list.Picture({500, 500, 140, 140}, kinds[3], {255, 255, 255, 255});
    }
};

// One painted and presented frame of the full board; after the first frame nothing is new,
// so the text and picture caches make no textures ("newTextures" must stay 0).
void BM_PaintFullBoard(benchmark::State& state) {
    auto backend = Backend(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    if (!backend) {
        state.SkipWithError("no SDL backend");
        return;
    }
    Log log;
    log.SetEcho(false);
    // No GameHost is attached in this benchmark, so the renderer is given its log and fonts by
    // hand.
    backend->renderer().SetLog(&log);
    backend->renderer().OpenFonts(SdlRenderer::DefaultFontPaths());
    FullBoard board;
    int frame = 0;
    board.Build(frame);
    backend->renderer().Paint(board.list);  // warm the caches
    // Read after the warming paint, so the textures that one made stay out of the difference.
    const auto before = backend->renderer().stats();
    for (auto _ : state) {
        // Rebuilding the list is part of the timed work. The new frame number moves the runners
        // but changes no string.
        board.Build(++frame);
        backend->renderer().Paint(board.list);
        SDL_RenderPresent(backend->sdlRenderer());
    }
    const auto after = backend->renderer().stats();
    state.counters["newTextures"] = static_cast<double>(
        after.textTextures - before.textTextures + after.pictureTextures - before.pictureTextures);
    state.counters["commands"] = static_cast<double>(after.commands);
}
BENCHMARK(BM_PaintFullBoard)->Args({540, 960})->Args({1080, 1920})->Unit(benchmark::kMillisecond);

// One whole frame of the game scene (engine, components, painting, presenting) with every
// board slot filled.
void BM_GameFrameFullBoard(benchmark::State& state) {
    auto backend = Backend(540, 960);
    if (!backend) {
        state.SkipWithError("no SDL backend");
        return;
    }
    // Declared after the backend, whose services it uses, so it is destroyed first.
    GameHost host({}, backend->services(), InstallQuorvane);
    host.log().SetEcho(false);
    if (!host.Start("game")) {
        state.SkipWithError("no game scene");
        return;
    }
    backend->Attach(host);
    // The scene is built at the start of the first frame, so the board can't be looked up before
    // this.
    host.Frame(1.0f / 60.0f);
    Component* board = host.engine().scene()->FindComponentByType("Inventory");
    int placed = 0;
    // Makes fifteen calls, with kinds 2 to 16. A null board ends the loop before it is
    // dereferenced.
    for (int kind = 1; board && kind < 60 && placed < 15; ++kind) {
        host.registry().Call(*board, "AddItem", Arg{std::int64_t{1 + kind % 40}});
        ++placed;
    }
    // Untimed frames in which the new items can get their first textures, before the counters are
    // read.
    for (int i = 0; i < 10; ++i) {
        host.Frame(1.0f / 60.0f);
        backend->Present();
    }
    const auto before = backend->renderer().stats();
    for (auto _ : state) {
        host.Frame(1.0f / 60.0f);
        backend->Present();
    }
    const auto after = backend->renderer().stats();
    // Averaged over the iterations: 30 text textures made in 600 frames would show as 0.05.
    state.counters["textTexturesPerFrame"] =
        benchmark::Counter(static_cast<double>(after.textTextures - before.textTextures),
                           benchmark::Counter::kAvgIterations);
    state.counters["commands"] = static_cast<double>(after.commands);
}
BENCHMARK(BM_GameFrameFullBoard)->Unit(benchmark::kMillisecond);

}  // namespace

// The zero passed to setenv keeps a driver already set in the environment, and both calls come
// before a benchmark can start SDL. Initialize takes out the flags it knows; an argument left over
// ends the run with 1.
int main(int argc, char** argv) {
    ::setenv("SDL_VIDEODRIVER", "dummy", 0);
    ::setenv("SDL_RENDER_DRIVER", "software", 0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
