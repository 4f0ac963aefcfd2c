// The shop with every tile built and unlocked: one fixed step's refresh of all its tiles, and
// a whole headless frame with the shop open.
#include <benchmark/benchmark.h>

#include <vector>

#include "board/Inventory.h"
#include "platform/PrefStore.h"
#include "platform/Scene.h"
#include "shop/ShopSlot.h"
#include "support/GameHarness.h"

namespace {

using namespace qv;

struct OpenShop {
    qv::testing::GameHarness game;
    // Bound to game's member, so it must stay declared after game.
    GameHost& host = game.host;

    OpenShop() {
        host.Start("game");
        // The shop builds its shelves under the loading cover first.
        for (int i = 0; i < 10; ++i) host.Frame(1.0f / 60.0f);
        // Levels and money are in the store before the shop is opened and its tiles get their
        // frames.
        PrefStore& p = host.prefs();
        p.SetInt("ItemLevel", 60);
        p.SetInt("UpgradeLevel", 60);
        p.SetString("Money", "123456789012");
        Inventory* board = host.engine().scene()->FindComponent<Inventory>();
        // Each call is followed by 30 frames, half a second of game time; the products call comes
        // last, so that is the state the benchmarks start from.
        board->StoreOpen();
        for (int i = 0; i < 30; ++i) host.Frame(1.0f / 60.0f);
        board->UpgradesButon();
        for (int i = 0; i < 30; ++i) host.Frame(1.0f / 60.0f);
        board->ProductsButon();
        for (int i = 0; i < 30; ++i) host.Frame(1.0f / 60.0f);
    }
    // Lists the tiles active and enabled at the moment of the call. The pointers belong to the
    // scene, so they must not outlive this OpenShop.
    std::vector<ShopSlot*> Tiles() {
        std::vector<ShopSlot*> tiles;
        for (Component* c : host.engine().scene()->components())
            if (auto* t = dynamic_cast<ShopSlot*>(c); t && t->IsActiveAndEnabled())
                tiles.push_back(t);
        return tiles;
    }
};

void BM_ShopFixedStepRefreshAllTiles(benchmark::State& state) {
    OpenShop shop;
    const std::vector<ShopSlot*> tiles = shop.Tiles();
    for (auto _ : state) {
        // Called directly rather than through the engine, so the tiles' own work is timed without
        // the rest of a frame.
        for (ShopSlot* t : tiles) t->FixedUpdate(0.02f);
        benchmark::ClobberMemory();
    }
    state.counters["tiles"] = static_cast<double>(tiles.size());
}
BENCHMARK(BM_ShopFixedStepRefreshAllTiles)->Unit(benchmark::kMicrosecond);

void BM_ShopOpenHeadlessFrame(benchmark::State& state) {
    OpenShop shop;
    for (auto _ : state) shop.host.Frame(1.0f / 60.0f);
}
BENCHMARK(BM_ShopOpenHeadlessFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
