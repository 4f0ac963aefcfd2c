#include <benchmark/benchmark.h>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/GridLayout.h"
#include "platform/Image.h"
#include "platform/Log.h"
#include "platform/PrefStore.h"
#include "platform/Scene.h"
#include "platform/Text.h"
#include "platform/TriggerZone.h"

namespace {

using namespace qv;

// A component doing what a typical game component does each frame: a few store reads/writes.
class Ticker : public Component {
    QV_COMPONENT(Ticker)
  public:
    void Update(float dt) override {
        int n = prefs().GetInt("ticks");
        prefs().SetInt("ticks", n + 1);
        elapsed += dt;
    }
    float elapsed = 0.0f;
};

void Ticker::Register(ComponentRegistry&) {}

// One frame of a sandbox scene with 200 components: 50 grid cells, each with a picture, a label,
// a trigger zone and a ticking component.
void BM_SandboxFrame200Components(benchmark::State& state) {
    Log log;
    log.SetEcho(false);
    PrefStore prefs;
    Engine engine(Services{.prefs = &prefs, .log = &log});
    engine.RegisterScene(0, "bench", [](Scene& s) {
        GameObject* grid = s.CreateObject("grid");
        grid->rect.size = {1000, 1800};
        auto* layout = grid->AddComponent<GridLayout>();
        layout->columns = 5;
        for (int i = 0; i < 50; ++i) {
            GameObject* cell = s.CreateObject("Slot " + std::to_string(i), grid);
            cell->AddComponent<Image>("pic" + std::to_string(i % 7));
            cell->AddComponent<Text>(std::to_string(i));
            cell->AddComponent<TriggerZone>();
            cell->AddComponent<Ticker>();
        }
    });
    engine.LoadScene(0);
    engine.Frame(1.0f / 60.0f);
    int components = static_cast<int>(engine.scene()->components().size());
    for (auto _ : state) {
        engine.Frame(1.0f / 60.0f);
        benchmark::DoNotOptimize(engine.drawList().commands().data());
    }
    state.counters["components"] = components;
}
BENCHMARK(BM_SandboxFrame200Components);

}  // namespace

#include "income/Run.h"
#include "support/GameHarness.h"

namespace {

// One frame of the game scene headless: a full 15-slot board and fifteen runners on the track.
void BM_GameFrameFullBoardAndLane(benchmark::State& state) {
    qv::testing::GameHarness game;
    game.save = [](PrefStore& p) {
        p.SetInt("FirstStart", 1);
        p.SetInt("activeSlot", 14);
        p.SetInt("SlotNumber", 15);
        p.SetString("Money", "1000");
        for (int k = 1; k <= 15; ++k) p.SetInt(std::to_string(k), 1);
    };
    game.Start();
    Run* run = game.scene().FindComponent<Run>();
    if (!run) {
        state.SkipWithError("no run lane in the game scene");
        return;
    }
    for (int a = 0; a < 15; ++a) run->Selected(a);
    game.host.Frame(game.kFrame);
    for (auto _ : state) game.host.Frame(game.kFrame);
    state.counters["live"] = static_cast<double>(game.scene().live().size());
    state.counters["components"] = static_cast<double>(game.scene().components().size());
}
BENCHMARK(BM_GameFrameFullBoardAndLane);

}  // namespace
