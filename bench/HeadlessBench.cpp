// The whole game through the headless runner, as `mergearmy --headless` runs it: every manager, the
// interface, the physics, no drawing.
//   BM_HeadlessFrame: a frame of the game scene while the player prepares level 1 (the state most of a run is
//   in; target: 5,000 frames a second or more).
//   BM_HeadlessFightFrame: a frame of the level-1 fight, from the press of FIGHT! until a side is wiped out;
//   each time a fight ends, the game is restarted and the button pressed again, untimed.
#include <benchmark/benchmark.h>

#include "BenchGuard.h"
#include "TestWorld.h"
#include "army/ArmyManager.h"
#include "flow/GameController.h"
#include "platform/engine/Scene.h"

namespace {

bool preparing(TestWorld& world) {
    return world.scene().buildIndex() == 1 && !world.gm().fightRunning() &&
           !world.army().playerFighters().empty();
}

bool fighting(TestWorld& world) {
    GameController* gm = world.runner().session().game().controller.get();
    return gm && gm->fightRunning() && gm->managers().armyManager &&
           !gm->managers().armyManager->playerFighters().empty() &&
           !gm->managers().armyManager->enemyFighters().empty();
}

void BM_HeadlessFrame(benchmark::State& state) {
    guarded(state, [&] {
        TestWorld world;
        world.reachLevel();
        if (!preparing(world)) return state.SkipWithError("the game scene is not preparing a level");
        for (auto _ : state) world.frames(1);
        if (!preparing(world)) return state.SkipWithError("the preparation ended while measured");
        state.counters["frames/s"] =
            benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    });
}
BENCHMARK(BM_HeadlessFrame);

void BM_HeadlessFightFrame(benchmark::State& state) {
    guarded(state, [&] {
        TestWorld world;
        int64_t fights = 0;
        for (auto _ : state) {
            if (!fighting(world)) {
                state.PauseTiming();
                if (fights > 0) world.restart();
                world.reachLevel();
                world.press("startFightButton");
                state.ResumeTiming();
                if (!fighting(world)) return state.SkipWithError("the press of FIGHT! started no fight");
                ++fights;
            }
            world.frames(1);
        }
        state.counters["fights"] = static_cast<double>(fights);
        state.counters["frames/s"] =
            benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    });
}
BENCHMARK(BM_HeadlessFightFrame);

}  // namespace
