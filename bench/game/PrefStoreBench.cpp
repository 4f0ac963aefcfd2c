/*
 * Times single reads and writes by key for ints, floats and strings on a PrefStore that already
 * holds 185 keys. Each benchmark fills its own store before the timed loop, so building the key
 * strings and inserting them is not measured, and none sees another's writes. The timed keys are
 * among those filled, so a write updates a held entry and a read finds one. Reads go through
 * DoNotOptimize, or the compiler could drop the unused result.
 */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/PrefStore.h"

namespace {

// A store about the size of a late save: the named keys plus per-kind counts, prices, lockers.
void FillLikeASave(qv::PrefStore& store) {
    // Three keys per k make 180; k = 7 gives "7" = 3, "Item name 7" = 700 and "Locker7" = 0.
    for (int k = 1; k <= 60; ++k) {
        store.SetInt(std::to_string(k), k % 4);
        store.SetInt("Item name " + std::to_string(k), 100 * k);
        store.SetInt("Locker" + std::to_string(k), 0);
    }
    store.SetInt("ItemLevel", 12);
    store.SetFloat("timer", 1234.5f);
    store.SetString("Money", "1500");
    store.SetString("timerSave", "0:20:34");
    store.SetString("playerName", "a nickname long enough to need the heap");
}

void BM_PrefStoreSetInt(benchmark::State& state) {
    qv::PrefStore store;
    FillLikeASave(store);
    int32_t v = 0;
    for (auto _ : state) store.SetInt("ItemLevel", ++v);  // a new value every time
}
BENCHMARK(BM_PrefStoreSetInt);

void BM_PrefStoreGetInt(benchmark::State& state) {
    qv::PrefStore store;
    FillLikeASave(store);
    for (auto _ : state) benchmark::DoNotOptimize(store.GetInt("ItemLevel"));
}
BENCHMARK(BM_PrefStoreGetInt);

void BM_PrefStoreSetFloat(benchmark::State& state) {
    qv::PrefStore store;
    FillLikeASave(store);
    float t = 0.0f;
    for (auto _ : state) store.SetFloat("timer", t += 0.016f);
}
BENCHMARK(BM_PrefStoreSetFloat);

void BM_PrefStoreGetFloat(benchmark::State& state) {
    qv::PrefStore store;
    FillLikeASave(store);
    for (auto _ : state) benchmark::DoNotOptimize(store.GetFloat("timer"));
}
BENCHMARK(BM_PrefStoreGetFloat);

void BM_PrefStoreSetString(benchmark::State& state) {
    qv::PrefStore store;
    FillLikeASave(store);
    constexpr std::string_view kValues[2] = {"1500", "1510"};
    std::size_t n = 0;
    // n becomes 1 first, so the first write is "1510" over the filled "1500", and the two then
    // alternate.
    for (auto _ : state) store.SetString("Money", kValues[++n & 1]);
}
BENCHMARK(BM_PrefStoreSetString);

void BM_PrefStoreGetString(benchmark::State& state) {
    qv::PrefStore store;
    FillLikeASave(store);
    for (auto _ : state) benchmark::DoNotOptimize(store.GetString("Money"));
}
BENCHMARK(BM_PrefStoreGetString);

// Values past the small-string buffer: the write reuses the held capacity, the read the caller's.
void BM_PrefStoreSetLongString(benchmark::State& state) {
    qv::PrefStore store;
    FillLikeASave(store);
    // 39 and 40 characters; the loop starts with the longer one, since the fill already stored the
    // shorter.
    constexpr std::string_view kValues[2] = {"a nickname long enough to need the heap",
                                             "a nickname long enough to need the heap!"};
    std::size_t n = 0;
    for (auto _ : state) store.SetString("playerName", kValues[++n & 1]);
}
BENCHMARK(BM_PrefStoreSetLongString);

void BM_PrefStoreGetLongStringInto(benchmark::State& state) {
    qv::PrefStore store;
    FillLikeASave(store);
    // Declared outside the loop so its buffer lasts from one pass to the next.
    std::string out;
    for (auto _ : state) {
        store.GetStringInto("playerName", out);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_PrefStoreGetLongStringInto);

}  // namespace
