// Fights of the shipped content, headless through the game's own runner, logic plus physics per frame.
//   RealWorstCaseFrame: 15 against 15 fighters of the top ranged level of the shipped catalogue on the full
//   grids of the shipped arena, the fight started as the button starts it; the same 300 frames every run,
//   from 0.75 s to 5.75 s into the fight: five volleys of up to 120 projectiles, and the first falls.
//   FightScaling/N: N fighters (half a side) of the top ranged level, one pair per lane across the arena,
//   firing their four barrels every 0.3 s as in WorstCaseFrame and made to outlast the measured 300
//   frames; cost per frame and per fighter. The arena's grids hold 15 a side, so these stand at points of
//   the battlefield instead of cells.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <deque>
#include <limits>
#include <string>
#include <utility>

#include "Battlefield.h"
#include "BenchGuard.h"
#include "army/ArmyManager.h"
#include "flow/GameController.h"

namespace {

constexpr int64_t measuredFrames = 300;

size_t fighters(TestWorld& w) {
    return w.army().playerFighters().size() + w.army().enemyFighters().size();
}

void RealWorstCaseFrame(benchmark::State& state) {
    guarded(state, [&] {
        Battlefield w;  // the shipped arena, both armies removed
        int top = static_cast<int>(w.army().stock(FamilyId::ranged).chars.size()) - 1;
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 5; ++col) {
                std::string cell = std::to_string(row) + std::to_string(col);
                w.army().generateFire(top, true, cell);
                w.army().generateFire(top, false, cell);
            }
        w.gm().startFight();
        w.wait(0.75);  // the first volleys leave the barrels a quarter of a second later
        for (auto _ : state) w.frames(1);
        // Volleys of 120 every second, each across the gap in under half a second; the first fall after
        // three seconds.
        if (w.army().playerFighters().empty() || w.army().enemyFighters().empty())
            return state.SkipWithError("fight over");
        if (fighters(w) == 30) return state.SkipWithError("nobody was hit hard enough to fall");
        state.counters["fightersAtEnd"] = static_cast<double>(fighters(w));
    });
}
BENCHMARK(RealWorstCaseFrame)->Unit(benchmark::kMicrosecond)->Iterations(measuredFrames);

void FightScaling(benchmark::State& state) {
    guarded(state, [&] {
        const auto count = static_cast<int>(state.range(0));
        Battlefield w;
        std::deque<CatalogueEntry> records;  // outlive the fighters made from them
        CatalogueEntry& gun = records.emplace_back(w.army().stock(FamilyId::ranged).chars.back());
        gun.life = std::numeric_limits<int32_t>::max();  // nobody falls while measured: the counts stay
        gun.timeBtwBullets = 0.3f;                       // the volleys of the bare worst case
        // One lane per pair: the two sides in one row each, across the gap of the grids' middle rows, so
        // every fighter's nearest enemy is the one straight across at the same distance and each fighter's
        // share of the work is the same at every size. The side borders move out to keep every lane in play.
        int perSide = count / 2;
        float halfRow = static_cast<float>(perSide - 1) * 1.62f / 2;
        for (int i = 0; i < perSide; ++i) {
            float x = static_cast<float>(i) * 1.62f - halfRow;
            w.spawn(gun, false, {x, -3.0f});
            w.spawn(gun, true, {x, 3.6f});
        }
        for (auto [name, x] :
             {std::pair{"destroypointx1", -halfRow - 2}, std::pair{"destroypointx2", halfRow + 2}})
            if (GameObject* border = w.camera().find(name)) border->transform().setLocalPosition({x, 0, 0});
        w.startFight();
        w.wait(2);
        for (auto _ : state) w.frames(1);
        if (fighters(w) != static_cast<size_t>(count)) return state.SkipWithError("a fighter fell");
        if (w.projectiles() == 0) return state.SkipWithError("no projectiles in flight");
        state.counters["projectiles"] = w.projectiles();
        // CPU seconds per frame and fighter.
        state.counters["perFighter"] = benchmark::Counter(
            count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    });
}
BENCHMARK(FightScaling)
    ->Arg(10)
    ->Arg(20)
    ->Arg(30)
    ->Arg(40)
    ->Arg(60)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(measuredFrames);

}  // namespace
