// What the game scene costs to start, and how much of it is drawing the explosion's frames.
#include <benchmark/benchmark.h>

#include "platform/GameHost.h"
#include "platform/Resources.h"
#include "platform/Scene.h"
#include "platform/headless/HeadlessBackend.h"
#include "scenes/Install.h"
#include "scenes/game/ExplosionFrames.h"

namespace {

using namespace qv;

// All 24 frames of one era, drawn over the previous run's as a level-up would.
void BM_AddExplosionFrames(benchmark::State& state) {
    Resources resources;
    const int era = static_cast<int>(state.range(0));
    for (auto _ : state) {
        auto names = game::AddExplosionFrames(resources, era);
        benchmark::DoNotOptimize(names.data());
    }
    state.counters["frames"] = game::kExplosionFrames;
}
BENCHMARK(BM_AddExplosionFrames)->ArgName("era")->Arg(1)->Arg(13)->Unit(benchmark::kMillisecond);

// A new host: the game installed, started at the game scene and its first frame run (the
// scene, the explosion's frames among it, is built at the start of that frame).
void BM_GameSceneStart(benchmark::State& state) {
    for (auto _ : state) {
        HeadlessBackend backend;
        GameHost host({}, backend.services(), InstallQuorvane);
        backend.Attach(host);
        host.log().SetEcho(false);
        if (!host.Start("game")) {
            state.SkipWithError("the game scene did not start");
            return;
        }
        host.Frame(1.0f / 60.0f);
        benchmark::DoNotOptimize(host.engine().scene());
    }
}
BENCHMARK(BM_GameSceneStart)->Unit(benchmark::kMillisecond);

}  // namespace
