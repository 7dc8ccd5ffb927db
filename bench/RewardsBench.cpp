// The rewards on the real game scene, through the headless runner.
//   BM_ResultPanelFrame: a frame with the victory panel up: its wheel turning with the segment check (every
//   fourth frame at 60 frames a second), the confetti bursts and the rays, no drawing. Compare with
//   BM_HeadlessFrame, the same scene while the player prepares.
#include <benchmark/benchmark.h>

#include "BenchGuard.h"
#include "TestWorld.h"
#include "flow/SpinManager.h"
#include "ui/GameButtonManager.h"

namespace {

void BM_ResultPanelFrame(benchmark::State& state) {
    guarded(state, [&] {
        TestWorld world;
        world.reachLevel();
        world.buttons().showVictoryPanel();
        world.wait(1);
        SpinManager* wheel = world.buttons().victoryPanel->getComponentInChildren<SpinManager>();
        if (!wheel || !wheel->movable) return state.SkipWithError("the victory panel's wheel is not turning");
        for (auto _ : state) world.frames(1);
        if (!world.buttons().victoryPanel->activeSelf() || !wheel->movable)
            return state.SkipWithError("the panel closed or the wheel stopped while measured");
        state.counters["frames/s"] =
            benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    });
}
BENCHMARK(BM_ResultPanelFrame);

}  // namespace
