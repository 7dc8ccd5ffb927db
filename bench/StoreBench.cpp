#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/store/PrefStore.h"

namespace {
// A fresh store in its own temporary folder, removed when the benchmark ends.
class ScratchStore {
  public:
    ScratchStore() {
        std::string pattern = (std::filesystem::temp_directory_path() / "storebench-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) dir_ = pattern;
        store_ = PrefStore::open(dir_ / "prefs.db", nullptr);
    }
    ~ScratchStore() {
        store_.reset();
        std::error_code ignored;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ignored);
    }
    PrefStore* get() { return store_.get(); }

  private:
    std::filesystem::path dir_;
    std::unique_ptr<PrefStore> store_;
};

// A store the size of a played game's: a few dozen keys.
void fillLikeAGame(PrefStore& store) {
    for (int i = 0; i < 40; ++i) store.setInt("counter" + std::to_string(i), i);
}
}  // namespace

// One committed set of an integer, as the gold account does at every change. Besides the mean, reports the
// median and the 99th percentile of single sets, in microseconds.
static void BM_StoreSetInt(benchmark::State& state) {
    ScratchStore scratch;
    if (!scratch.get()) return state.SkipWithError("cannot open the store");
    fillLikeAGame(*scratch.get());
    std::vector<double> micros;
    int32_t gold = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!scratch.get()->setInt("gold", ++gold)) state.SkipWithError("set failed");
        micros.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(micros.begin(), micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[micros.size() * 99 / 100];
}
BENCHMARK(BM_StoreSetInt);

// One committed set of the saved army, a JSON text of a full grid.
static void BM_StoreSetArmyString(benchmark::State& state) {
    ScratchStore scratch;
    if (!scratch.get()) return state.SkipWithError("cannot open the store");
    fillLikeAGame(*scratch.get());
    std::string army = R"({"list":[)";
    for (int i = 0; i < 15; ++i) army += R"({"id":1003,"cell":)" + std::to_string(i) + "},";
    army += "{}]}";
    for (auto _ : state) {
        if (!scratch.get()->setString("myarmy", army)) state.SkipWithError("set failed");
    }
}
BENCHMARK(BM_StoreSetArmyString);

static void BM_StoreGetInt(benchmark::State& state) {
    ScratchStore scratch;
    if (!scratch.get()) return state.SkipWithError("cannot open the store");
    fillLikeAGame(*scratch.get());
    for (auto _ : state) benchmark::DoNotOptimize(scratch.get()->getInt("counter7"));
}
BENCHMARK(BM_StoreGetInt);
