// The preference store: committed sets (WAL) and reads on a store the size of a played game's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "BenchGuard.h"
#include "TempDir.h"
#include "army/PlacedFighter.h"
#include "army/RecordJson.h"
#include "platform/store/PrefStore.h"

namespace {
// A fresh store in its own temporary folder, removed when the benchmark ends, holding a few dozen keys as a
// played game's does.
class ScratchStore {
  public:
    ScratchStore() {
        if (!store_) throw std::runtime_error("cannot open the store");
        for (int i = 0; i < 40; ++i) store_->setInt("counter" + std::to_string(i), i);
    }
    PrefStore& get() { return *store_; }

  private:
    TempDir dir_{"storebench"};
    std::unique_ptr<PrefStore> store_ = PrefStore::open(dir_ / "prefs.db", nullptr);
};

// The saved army of a full grid, as the army manager writes it.
std::string fullGridArmy() {
    std::vector<PlacedFighter> army;
    for (int i = 0; i < 15; ++i)
        army.push_back({1003, std::to_string(i / 5) + std::to_string(i % 5), false, 0});
    return RecordJson::toJson(army);
}
}  // namespace

// One committed set of an integer, as the gold account does at every change. Besides the mean, reports the
// median and the 99th percentile of single sets, in microseconds.
static void BM_StoreSetInt(benchmark::State& state) {
    guarded(state, [&] {
        ScratchStore scratch;
        std::vector<double> micros;
        int32_t gold = 0;
        for (auto _ : state) {
            const auto start = std::chrono::steady_clock::now();
            if (!scratch.get().setInt("gold", ++gold)) return state.SkipWithError("set failed");
            micros.push_back(
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        }
        if (scratch.get().getInt("gold") != gold) return state.SkipWithError("the last set was not kept");
        std::sort(micros.begin(), micros.end());
        state.counters["median_us"] = micros[micros.size() / 2];
        state.counters["p99_us"] = micros[micros.size() * 99 / 100];
    });
}
BENCHMARK(BM_StoreSetInt);

// One committed set of the saved army of a full grid.
static void BM_StoreSetArmyString(benchmark::State& state) {
    guarded(state, [&] {
        ScratchStore scratch;
        const std::string army = fullGridArmy();
        for (auto _ : state)
            if (!scratch.get().setString("myarmy", army)) return state.SkipWithError("set failed");
        if (scratch.get().getString("myarmy") != army) return state.SkipWithError("the set was not kept");
    });
}
BENCHMARK(BM_StoreSetArmyString);

// One read of an integer.
static void BM_StoreGetInt(benchmark::State& state) {
    guarded(state, [&] {
        ScratchStore scratch;
        int32_t read = 0;
        for (auto _ : state) benchmark::DoNotOptimize(read = scratch.get().getInt("counter7"));
        if (read != 7) state.SkipWithError("the read gave another value than the one stored");
    });
}
BENCHMARK(BM_StoreGetInt);
