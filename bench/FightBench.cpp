// Fights of the shipped content, headless through the game's own runner, logic plus physics per frame.
//   RealWorstCaseFrame: 15 against 15 fighters of the top ranged level of the shipped catalogue on the full
//   grids of the shipped arena, the fight started as the button starts it; the 300 frames from 0.75 s to
//   5.75 s into the fight, the same every run: five volleys of 120 projectiles and the first falls.
//   FightScaling/N: N fighters (half a side) of the top ranged level, one pair per lane across the arena,
//   firing their four barrels every 0.3 s as in WorstCaseFrame and made to outlast the measured 300
//   frames; cost per frame and per fighter. The arena's grids hold 15 a side, so these stand at points of
//   the battlefield instead of cells.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <utility>

#include "app/GameRunner.h"
#include "app/HeadlessDisplay.h"
#include "army/CharacterManager.h"
#include "battle/BulletMover.h"
#include "battle/CharAI.h"
#include "content/ContentLibrary.h"
#include "game/GlobalManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Template.h"
#include "services/DeploymentSettings.h"

namespace {

constexpr int64_t measuredFrames = 300;

// The shipped game on a fresh data dir, past loading, with both armies removed.
class Arena {
  public:
    Arena() {
        Log::setEcho(false);
        std::string pattern = (std::filesystem::temp_directory_path() / "fightbench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            error_ = "no temporary folder";
            return;
        }
        dir_ = pattern;
        content_ = ContentLibrary::load(ContentLibrary::defaultDir(), &error_);
        if (!content_) return;
        SessionConfig config;
        config.dataDir = dir_;
        config.settings = &settings_;
        config.registerScenes = [this](SceneManager& scenes) { content_->registerScenes(scenes); };
        runner_ = GameRunner::start(config, std::make_unique<HeadlessDisplay>(), nowhere_, &error_);
        if (!runner_) return;
        runner_->waitSeconds(4.5);
        gm_ = GlobalManager::instance.get();
        if (!gm_ || !gm_->charManager) {
            error_ = "no game controller";
            runner_.reset();
            return;
        }
        army().destroyAndClearStage();
        runner_->runFrames(1);
    }
    ~Arena() {
        runner_.reset();
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
        Log::take();
        Log::setEcho(true);
    }
    bool ready() const { return runner_ != nullptr; }
    const std::string& error() const { return error_; }
    GameRunner& runner() { return *runner_; }
    GlobalManager& gm() { return *gm_; }
    CharacterManager& army() { return *gm_->charManager; }
    Scene& scene() { return *runner_->session().engine().scene(); }

    // A copy of a catalogue record that lives as long as the arena.
    Character& keep(const Character& record) { return records_.emplace_back(record); }
    // Placed as the army manager places a fighter, at a world point instead of a cell, and listed.
    void spawn(const Character& record, bool enemy, Vec2 at) {
        GameObject* o = scene().instantiate(*record.gameTemplate, {at.x, at.y, 0}, enemy ? -90.0f : 90.0f);
        CharAI* ai = o->getComponent<CharAI>();
        ai->setMe(record);
        ai->amIEnemy = enemy;
        (enemy ? army().enemyArmy : army().myArmy).push_back(o);
    }
    int projectiles() {
        int n = 0;
        for (const auto& o : scene().objects()) n += !o->markedForDestroy() && o->getComponent<BulletMover>();
        return n;
    }
    size_t fighters() { return army().myArmy.size() + army().enemyArmy.size(); }

  private:
    std::string error_;
    std::filesystem::path dir_;
    DeploymentSettings settings_ = DeploymentSettings::defaults();
    std::unique_ptr<ContentLibrary> content_;
    std::ostream nowhere_{nullptr};
    std::unique_ptr<GameRunner> runner_;
    GlobalManager* gm_ = nullptr;
    std::deque<Character> records_;
};

void RealWorstCaseFrame(benchmark::State& state) {
    Arena arena;
    if (!arena.ready()) return state.SkipWithError(arena.error().c_str());
    int top = static_cast<int>(arena.army().fireChars.size()) - 1;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 5; ++col) {
            std::string cell = std::to_string(row) + std::to_string(col);
            arena.army().generateFire(top, true, cell);
            arena.army().generateFire(top, false, cell);
        }
    arena.gm().startFight();
    arena.runner().waitSeconds(0.75);  // the first volleys leave the barrels a quarter of a second later
    for (auto _ : state) arena.runner().runFrames(1);
    // Volleys of 120 every second, each across the gap in under half a second; the first fall after three.
    if (arena.army().myArmy.empty() || arena.army().enemyArmy.empty())
        return state.SkipWithError("fight over");
    if (arena.fighters() == 30) return state.SkipWithError("nobody was hit hard enough to fall");
    state.counters["fightersAtEnd"] = static_cast<double>(arena.fighters());
}
BENCHMARK(RealWorstCaseFrame)->Unit(benchmark::kMicrosecond)->Iterations(measuredFrames);

void FightScaling(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    Arena arena;
    if (!arena.ready()) return state.SkipWithError(arena.error().c_str());
    Character& gun = arena.keep(arena.army().fireChars.back());
    gun.life = std::numeric_limits<int32_t>::max();  // nobody falls while measured: the counts stay
    gun.timeBtwBullets = 0.3f;                       // the volleys of the bare worst case
    // One lane per pair: the two sides in one row each, across the gap of the grids' middle rows, so every
    // fighter's nearest enemy is the one straight across at the same distance and each fighter's share of
    // the work is the same at every size. The arena's side borders move out to keep every lane in play.
    int perSide = count / 2;
    float halfRow = static_cast<float>(perSide - 1) * 1.62f / 2;
    for (int i = 0; i < perSide; ++i) {
        float x = static_cast<float>(i) * 1.62f - halfRow;
        arena.spawn(gun, false, {x, -3.0f});
        arena.spawn(gun, true, {x, 3.6f});
    }
    GameObject* camera = arena.gm().mainCamera();
    for (auto [name, x] :
         {std::pair{"destroypointx1", -halfRow - 2}, std::pair{"destroypointx2", halfRow + 2}})
        if (GameObject* border = camera ? camera->find(name) : nullptr)
            border->transform().setLocalPosition({x, 0, 0});
    arena.gm().fightStarted = true;
    arena.runner().waitSeconds(2);
    for (auto _ : state) arena.runner().runFrames(1);
    if (arena.fighters() != static_cast<size_t>(count)) return state.SkipWithError("a fighter fell");
    if (arena.projectiles() == 0) return state.SkipWithError("no projectiles in flight");
    state.counters["projectiles"] = arena.projectiles();
    // CPU seconds per frame and fighter.
    state.counters["perFighter"] = benchmark::Counter(
        count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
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
