#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

#include "app/GameRunner.h"
#include "app/HeadlessDisplay.h"
#include "content/ContentLibrary.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "services/DeploymentSettings.h"

namespace {

// A headless run on a fresh data dir, as `mergearmy --headless` makes it.
class BenchRun {
  public:
    BenchRun() {
        Log::setEcho(false);
        std::string pattern = (std::filesystem::temp_directory_path() / "headlessbench-XXXXXX").string();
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
    }
    ~BenchRun() {
        runner_.reset();
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
        Log::take();
        Log::setEcho(true);
    }
    GameRunner* runner() const { return runner_.get(); }
    const std::string& error() const { return error_; }

  private:
    std::string error_;
    std::filesystem::path dir_;
    DeploymentSettings settings_ = DeploymentSettings::defaults();
    std::unique_ptr<ContentLibrary> content_;
    std::ostream nowhere_{nullptr};
    std::unique_ptr<GameRunner> runner_;
};

void report(benchmark::State& state, GameRunner& runner) {
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["scene"] = runner.session().engine().scene()->buildIndex();
}

// Frames of the game scene while the player prepares (the state most of a run is in).
void BM_HeadlessFrame(benchmark::State& state) {
    BenchRun run;
    if (!run.runner()) return state.SkipWithError(run.error().c_str());
    run.runner()->waitSeconds(5);  // past loading, into the game scene
    for (auto _ : state) run.runner()->runFrames(1);
    report(state, *run.runner());
}
BENCHMARK(BM_HeadlessFrame);

// Frames of the first level's fight and what follows it, started again each 15 s of game time.
void BM_HeadlessFightFrame(benchmark::State& state) {
    BenchRun run;
    if (!run.runner()) return state.SkipWithError(run.error().c_str());
    GameRunner& runner = *run.runner();
    int64_t fightFrames = 0;
    for (auto _ : state) {
        if (fightFrames == 0) {
            state.PauseTiming();
            std::string error;
            if (!runner.restart(&error)) return state.SkipWithError(error.c_str());
            runner.waitSeconds(5);
            auto button = runner.visibleControlCentre("startFightButton");
            if (!button) return state.SkipWithError("no startFightButton");
            runner.pointerDown(*button);
            runner.pointerUp();
            state.ResumeTiming();
        }
        runner.runFrames(1);
        fightFrames = (fightFrames + 1) % (15 * 60);
    }
    report(state, runner);
}
BENCHMARK(BM_HeadlessFightFrame);

}  // namespace
