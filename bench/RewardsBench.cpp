// The rewards on the real game scene, through the headless runner.
//   BM_ResultPanelFrame: a frame with the victory panel up: its wheel turning with the segment check (every
//   fourth frame at 60 frames a second), the confetti bursts and the rays, no drawing. Compare with
//   BM_HeadlessFrame, the same scene while the player prepares, and BM_HeadlessFightFrame.
//   BM_ResultPanelWheelStep: the physics part of such a frame on its own: the spinner turned by one fixed
//   step's worth, as the wheel turns it, and the scene's physics step, which moves the wheel's boxes in
//   Box2D's broad phase (each of them leaves its margin in the tree at every step, so Box2D takes it out of
//   its tree and puts it back).
#include <benchmark/benchmark.h>

#include <cmath>

#include "BenchGuard.h"
#include "TestWorld.h"
#include "flow/SpinManager.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/physics/PhysicsWorld.h"
#include "ui/GameButtonManager.h"

namespace {

// A victory panel up for a second, and its wheel; nullptr when the wheel is not turning.
SpinManager* turningWheel(TestWorld& world) {
    world.reachLevel();
    world.buttons().showVictoryPanel();
    world.wait(1);
    SpinManager* wheel = world.buttons().parts().victoryPanel->getComponentInChildren<SpinManager>();
    return wheel && wheel->turning() && wheel->spinner() ? wheel : nullptr;
}

void BM_ResultPanelFrame(benchmark::State& state) {
    guarded(state, [&] {
        TestWorld world;
        SpinManager* wheel = turningWheel(world);
        if (!wheel) return state.SkipWithError("the victory panel's wheel is not turning");
        for (auto _ : state) world.frames(1);
        if (!world.buttons().parts().victoryPanel->activeSelf() || !wheel->turning())
            return state.SkipWithError("the panel closed or the wheel stopped while measured");
        state.counters["frames/s"] =
            benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    });
}
BENCHMARK(BM_ResultPanelFrame);

void BM_ResultPanelWheelStep(benchmark::State& state) {
    guarded(state, [&] {
        TestWorld world;
        SpinManager* wheel = turningWheel(world);
        if (!wheel) return state.SkipWithError("the victory panel's wheel is not turning");
        Transform& spinner = wheel->spinner()->transform();
        const float stepDegrees = 45.0f * wheel->speed() * Time::fixedDeltaTime;
        PhysicsWorld& physics = world.scene().physics();
        for (auto _ : state) {
            spinner.setLocalRotation(std::fmod(spinner.localRotation() - stepDegrees, 360.0f));
            physics.step(Time::fixedDeltaTime);
        }
        if (!world.buttons().parts().victoryPanel->activeSelf() || !wheel->turning())
            return state.SkipWithError("the panel closed or the wheel stopped while measured");
        state.counters["bodies"] = static_cast<double>(physics.bodyCount());
    });
}
BENCHMARK(BM_ResultPanelWheelStep);

}  // namespace
