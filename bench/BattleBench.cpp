// The fight without drawing, on the real game scene.
//   WorstCaseFrame: 15 against 15 fighters of the last ranged level, four barrels each, firing every 0.3 s,
//   nobody dying, a few seconds in so that the projectiles are in flight; the mean cost of one simulated
//   frame, logic plus physics, over the same 600 frames every run (target: under 200 us).
//   SmallFight: a whole fight of the first levels' size in the empty arena, two ranged fighters against
//   three melee ones, from the start to the last fall.
//   Level1Fight: the real level 1 of the shipped content through the headless runner, from the start of the
//   fight to the moment a side is wiped out (target: under 50 ms of wall time).
#include <benchmark/benchmark.h>

#include <memory>

#include "Battlefield.h"
#include "BenchGuard.h"
#include "army/ArmyManager.h"
#include "flow/GameController.h"

namespace {

bool bothSidesStand(TestWorld& w) {
    return !w.army().playerFighters().empty() && !w.army().enemyFighters().empty();
}

void placeGrid(Battlefield& w, const CatalogueEntry& rec, bool enemy, float y0) {
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 5; ++col)
            w.spawn(rec, enemy,
                    {(static_cast<float>(col) - 2) * 1.3f, y0 + (enemy ? 1.0f : -1.0f) * 1.3f * row});
}

void WorstCaseFrame(benchmark::State& state) {
    guarded(state, [&] {
        Battlefield w;
        PlacedLook look;
        look.barrels = 4;
        CatalogueEntry& gun = w.ranged(8, 1000000000, 4, 0.3f, look);
        gun.gameTemplate = w.army().stock(FamilyId::ranged).chars.back().gameTemplate;
        placeGrid(w, gun, false, -3);
        placeGrid(w, gun, true, 3);
        w.startFight();
        w.wait(3);
        auto full = [&] {
            return w.army().playerFighters().size() == 15 && w.army().enemyFighters().size() == 15;
        };
        if (!full() || w.projectiles() == 0)
            return state.SkipWithError("no fight with projectiles in flight");
        for (auto _ : state) w.frames(1);
        if (!full() || !w.gm().fightRunning()) return state.SkipWithError("a fighter fell while measured");
        state.counters["projectiles"] = w.projectiles();
        state.counters["fighters"] =
            static_cast<double>(w.army().playerFighters().size() + w.army().enemyFighters().size());
    });
}
BENCHMARK(WorstCaseFrame)->Unit(benchmark::kMicrosecond)->Iterations(600);  // the same 10 s every run

void SmallFight(benchmark::State& state) {
    guarded(state, [&] {
        int frames = 0;
        for (auto _ : state) {
            state.PauseTiming();
            auto w = std::make_unique<Battlefield>();
            CatalogueEntry& gun = w->ranged(4, 20, 1, 1);
            CatalogueEntry& sword = w->melee(5, 15, 0.8f);
            w->spawn(gun, false, {-1, -3});
            w->spawn(gun, false, {1, -3});
            for (float x : {-1.3f, 0.0f, 1.3f}) w->spawn(sword, true, {x, 3});
            w->startFight();
            state.ResumeTiming();
            for (frames = 0; bothSidesStand(*w) && frames < 60 * 120; ++frames) w->frames(1);
            state.PauseTiming();
            bool ended = !bothSidesStand(*w);
            w.reset();
            state.ResumeTiming();
            if (!ended) return state.SkipWithError("the fight did not end within two minutes");
        }
        state.counters["frames"] = frames;
    });
}
BENCHMARK(SmallFight)->Unit(benchmark::kMillisecond);

void Level1Fight(benchmark::State& state) {
    guarded(state, [&] {
        int64_t frames = 0;
        for (auto _ : state) {
            state.PauseTiming();
            auto world = std::make_unique<TestWorld>();
            world->reachLevel();  // loading, then the first level's armies
            world->gm().startFight();
            bool started = world->gm().fightRunning() && bothSidesStand(*world);
            state.ResumeTiming();
            if (!started) return state.SkipWithError("level 1 has no fight to start");
            for (frames = 0; bothSidesStand(*world) && frames < 60 * 120; ++frames) world->frames(1);
            state.PauseTiming();
            bool ended = !bothSidesStand(*world);
            world.reset();
            state.ResumeTiming();
            if (!ended) return state.SkipWithError("the fight did not end within two minutes");
        }
        state.counters["frames"] = static_cast<double>(frames);
    });
}
BENCHMARK(Level1Fight)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
