// The fight without rendering.
//   WorstCaseFrame: 15 against 15 ranged fighters with four barrels each firing every 0.3 s, nobody dying, a
//   few seconds in so that the projectiles are in flight; the mean cost of one simulated frame, logic plus
//   physics, over the same 600 frames every run (target: under 200 us).
//   SmallFight: a whole fight of the first levels' size on a bare battlefield, two ranged fighters against
//   three melee ones, from the start to the last fall.
//   Level1Fight: the real level 1 of the shipped content through the headless runner, from the start of the
//   fight to the moment a side is wiped out (target: under 50 ms of wall time).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <ostream>

#include "app/GameRunner.h"
#include "app/HeadlessDisplay.h"
#include "content/ContentLibrary.h"
#include "services/DeploymentSettings.h"
#include "tests/game/BattleTestWorld.h"

using battletest::World;
namespace fs = std::filesystem;

namespace {

void placeGrid(World& w, const Character& rec, bool enemy, float y0) {
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 5; ++col)
            w.spawn(rec, enemy,
                    {(static_cast<float>(col) - 2) * 1.3f, y0 + (enemy ? 1.0f : -1.0f) * 1.3f * row});
}

void WorstCaseFrame(benchmark::State& state) {
    World w;
    battletest::FighterLook look;
    look.barrels = 4;
    Character& gun = w.ranged(8, 1000000000, 4, 0.3f, look);
    placeGrid(w, gun, false, -3);
    placeGrid(w, gun, true, 3);
    w.startFight();
    w.seconds(3);
    for (auto _ : state) w.step();
    state.counters["projectiles"] = w.projectiles();
    state.counters["fighters"] = static_cast<double>(w.cm->myArmy.size() + w.cm->enemyArmy.size());
}
BENCHMARK(WorstCaseFrame)->Unit(benchmark::kMicrosecond)->Iterations(600);  // the same 10 s every run

void SmallFight(benchmark::State& state) {
    int frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto w = std::make_unique<World>();
        Character& gun = w->ranged(4, 20, 1, 1);
        Character& sword = w->melee(5, 15, 0.8f);
        w->spawn(gun, false, {-1, -3});
        w->spawn(gun, false, {1, -3});
        for (float x : {-1.3f, 0.0f, 1.3f}) w->spawn(sword, true, {x, 3});
        w->startFight();
        state.ResumeTiming();
        frames = 0;
        while (!w->cm->myArmy.empty() && !w->cm->enemyArmy.empty() && frames < 60 * 120) {
            w->step();
            ++frames;
        }
        state.PauseTiming();
        w.reset();
        state.ResumeTiming();
    }
    state.counters["frames"] = frames;
}
BENCHMARK(SmallFight)->Unit(benchmark::kMillisecond);

void Level1Fight(benchmark::State& state) {
    Log::setEcho(false);
    std::string error;
    auto content = ContentLibrary::load(ContentLibrary::defaultDir(), &error);
    if (!content) {
        state.SkipWithError(error.c_str());
        return;
    }
    DeploymentSettings settings = DeploymentSettings::defaults();
    std::ostream nowhere(nullptr);
    int64_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::string dir = (fs::temp_directory_path() / "battlebench-XXXXXX").string();
        if (!mkdtemp(dir.data())) {
            state.SkipWithError("no temporary folder");
            return;
        }
        SessionConfig config;
        config.dataDir = dir;
        config.settings = &settings;
        config.registerScenes = [library = content.get()](SceneManager& scenes) {
            library->registerScenes(scenes);
        };
        auto runner = GameRunner::start(config, std::make_unique<HeadlessDisplay>(), nowhere, &error);
        if (!runner) {
            state.SkipWithError(error.c_str());
            return;
        }
        runner->waitSeconds(4.5);  // loading, then the first level's armies
        GlobalManager* gm = GlobalManager::instance.get();
        gm->startFight();
        CharacterManager* cm = gm->charManager;
        state.ResumeTiming();
        frames = 0;
        while (!cm->myArmy.empty() && !cm->enemyArmy.empty() && frames < 60 * 120) {
            runner->runFrames(1);
            ++frames;
        }
        state.PauseTiming();
        runner.reset();
        fs::remove_all(dir);
        Log::take();
        state.ResumeTiming();
    }
    state.counters["frames"] = static_cast<double>(frames);
}
BENCHMARK(Level1Fight)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
