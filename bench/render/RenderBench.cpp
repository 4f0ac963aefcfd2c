// Frame cost of the desktop game under SDL's software renderer, without a display: a full
// board of fifteen slots, every item sent onto a lane of fifteen places.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/DrawList.h"
#include "platform/Engine.h"
#include "platform/GameHost.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Log.h"
#include "platform/MeshRenderer.h"
#include "platform/PrefStore.h"
#include "platform/Scene.h"
#include "platform/Text.h"
#include "platform/sdl/SdlBackend.h"
#include "scenes/Install.h"

namespace {

using namespace qv;

constexpr float kFrame = 1.0f / 60.0f;

std::unique_ptr<SdlBackend> Backend(int w, int h) {
    SdlBackend::Options o;
    o.width = w;
    o.height = h;
    o.softwareRenderer = true;
    o.vsync = false;
    std::string error;
    auto b = SdlBackend::Create(o, error);
    if (!b) std::fprintf(stderr, "no backend: %s\n", error.c_str());
    return b;
}

// The game in a window of w x h, with fifteen slots holding kinds 1 to 15 and, with
// `runners`, each of them dragged onto the track as a player would.
struct FullGame {
    std::unique_ptr<SdlBackend> backend;
    std::unique_ptr<GameHost> host;
    std::string error;

    FullGame(int w, int h, bool runners) {
        backend = Backend(w, h);
        if (!backend) {
            error = "no SDL backend";
            return;
        }
        host =
            std::make_unique<GameHost>(GameHost::Options{}, backend->services(), [](GameHost& g) {
                InstallQuorvane(g);
                PrefStore& p = g.prefs();
                p.SetInt("FirstStart", 1);
                p.SetInt("Tutorial", 1);
                // The Bin line was read: the frames are the full game without the guide's card.
                p.SetInt("BinHint", 1);
                p.SetInt("activeSlot", 14);
                p.SetInt("SlotNumber", 15);
                p.SetString("Money", "125000");
                p.SetInt("airGift", 1);  // what the first start writes: payouts count once
                for (int k = 1; k <= 15; ++k) p.SetInt(std::to_string(k), 1);
            });
        host->log().SetEcho(false);
        if (!host->Start("game")) {
            error = "no game scene";
            return;
        }
        backend->Attach(*host);
        Frames(2);
        Scene& scene = *host->engine().scene();
        GameObject* track = scene.Find("Track");
        if (!track || !scene.Find("#Inventory/Slot 14")) {
            error = "the game scene has no track or no fifteen slots";
            return;
        }
        for (int i = 0; runners && i < 15; ++i) {
            GameObject* slot = scene.Find("#Inventory/Slot " + std::to_string(i));
            Drag(slot->WorldRect().Centre(), track->WorldRect().Centre());
        }
        const Text* count = FindText("LaneInfo/RunCountText");
        if (runners && (!count || count->text != "15/15")) error = "the lane did not fill";
        Frames(10);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            host->Frame(kFrame);
            backend->Present();
        }
    }
    void Drag(Vec2 from, Vec2 to) {
        Engine& e = host->engine();
        e.PointerPress(from);
        Frames(3);
        for (int k = 1; k <= 5; ++k) {
            e.PointerMove(from + (to - from) * (k / 5.0f));
            Frames(3);
        }
        e.PointerRelease();
        Frames(3);
    }
    const Text* FindText(std::string_view path) {
        GameObject* o = host->engine().scene()->Find(path);
        return o ? o->GetComponent<Text>() : nullptr;
    }
};

// Painting and presenting the game's last draw list again, renderer alone; nothing in it is
// new, so no texture may be made ("newTextures" must stay 0).
void BM_PaintFullBoardAndLane(benchmark::State& state) {
    FullGame game(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), true);
    if (!game.error.empty()) {
        state.SkipWithError(game.error.c_str());
        return;
    }
    SdlRenderer& renderer = game.backend->renderer();
    // The list points into the scene's strings, which stay put while no frame runs.
    const DrawList& list = game.host->engine().drawList();
    const auto before = renderer.stats();
    for (auto _ : state) {
        renderer.Paint(list);
        SDL_RenderPresent(game.backend->sdlRenderer());
    }
    const auto after = renderer.stats();
    state.counters["newTextures"] = static_cast<double>(
        after.textTextures - before.textTextures + after.pictureTextures - before.pictureTextures);
    state.counters["commands"] = static_cast<double>(after.commands);
}
BENCHMARK(BM_PaintFullBoardAndLane)
    ->Args({540, 960})
    ->Args({1080, 1920})
    ->Unit(benchmark::kMillisecond);

// One whole frame (engine, components, painting, presenting) in the default window. With
// runners the money label changes at every payout, and only then is a text texture made.
void BM_GameFrame(benchmark::State& state) {
    const bool runners = state.range(0) != 0;
    FullGame game(540, 960, runners);
    if (!game.error.empty()) {
        state.SkipWithError(game.error.c_str());
        return;
    }
    const auto before = game.backend->renderer().stats();
    for (auto _ : state) game.Frames(1);
    const auto after = game.backend->renderer().stats();
    state.counters["textTexturesPerFrame"] =
        benchmark::Counter(static_cast<double>(after.textTextures - before.textTextures),
                           benchmark::Counter::kAvgIterations);
    state.counters["commands"] = static_cast<double>(after.commands);
}
BENCHMARK(BM_GameFrame)->ArgName("runners")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One whole frame while the new-kind announcement shows over the board: its panel, three
// item tiles and the explosion, a 520-pixel mesh whose frame picture changes every 1/24 s.
// It is shown as the level system shows it, without the timer that would hide it. The first
// round of frames (each picture's one upload) is played before timing; "newPictureTextures"
// must stay 0.
void BM_GameFrameAnnouncement(benchmark::State& state) {
    FullGame game(540, 960, state.range(0) != 0);
    if (!game.error.empty()) {
        state.SkipWithError(game.error.c_str());
        return;
    }
    Scene& scene = *game.host->engine().scene();
    GameObject* card = scene.Find("NewItemMerge");
    GameObject* boom = scene.Find("NewItemMerge/Boom");
    const MeshRenderer* mesh = boom ? boom->GetComponent<MeshRenderer>() : nullptr;
    if (!card || !mesh) {
        state.SkipWithError("the game scene has no new-kind announcement");
        return;
    }
    // Two of kind 5 made the first of kind 6.
    const std::string tiles[3][2] = {{"Merged 1", "5"}, {"Merged 2", "5"}, {"New Kind", "6"}};
    for (const auto& [name, kind] : tiles) {
        GameObject* o = card->FindChild(name);
        Image* image = o ? o->GetComponent<Image>() : nullptr;
        if (!image) {
            state.SkipWithError("the announcement has no item tiles");
            return;
        }
        image->picture = kind;
    }
    card->SetActive(true);
    game.host->prefs().SetInt("BoomFrame", 1);
    game.Frames(70);
    const auto before = game.backend->renderer().stats();
    std::string last = mesh->sharedMaterial->mainPicture;
    int changes = 0;
    for (auto _ : state) {
        game.Frames(1);
        if (mesh->sharedMaterial->mainPicture != last) {
            last = mesh->sharedMaterial->mainPicture;
            ++changes;
        }
    }
    const auto after = game.backend->renderer().stats();
    state.counters["newPictureTextures"] =
        static_cast<double>(after.pictureTextures - before.pictureTextures);
    state.counters["frameChangesPerFrame"] =
        benchmark::Counter(changes, benchmark::Counter::kAvgIterations);
    state.counters["commands"] = static_cast<double>(after.commands);
}
BENCHMARK(BM_GameFrameAnnouncement)
    ->ArgName("runners")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    ::setenv("SDL_VIDEODRIVER", "dummy", 0);
    ::setenv("SDL_RENDER_DRIVER", "software", 0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// One whole frame with the shop open on its product shelf, every tile unlocked and built, the
// way a player browses it. An idle shop makes no text textures ("textTexturesPerFrame" 0).
void BM_GameFrameShopOpen(benchmark::State& state) {
    FullGame game(540, 960, false);
    if (!game.error.empty()) {
        state.SkipWithError(game.error.c_str());
        return;
    }
    PrefStore& p = game.host->prefs();
    p.SetInt("ItemLevel", 60);
    p.SetInt("UpgradeLevel", 60);
    Scene& scene = *game.host->engine().scene();
    GameObject* button = scene.Find("BottomBar/ShopButton");
    if (!button) {
        state.SkipWithError("no shop button");
        return;
    }
    const Vec2 at = button->WorldRect().Centre();
    game.host->engine().PointerPress(at);
    game.Frames(1);
    game.host->engine().PointerRelease();
    game.Frames(60);
    if (!scene.Find("Shop")->activeInHierarchy()) {
        state.SkipWithError("the shop did not open");
        return;
    }
    const auto before = game.backend->renderer().stats();
    for (auto _ : state) game.Frames(1);
    const auto after = game.backend->renderer().stats();
    state.counters["textTexturesPerFrame"] =
        benchmark::Counter(static_cast<double>(after.textTextures - before.textTextures),
                           benchmark::Counter::kAvgIterations);
    state.counters["commands"] = static_cast<double>(after.commands);
}
BENCHMARK(BM_GameFrameShopOpen)->Unit(benchmark::kMillisecond);
