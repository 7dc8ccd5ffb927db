// The balance lab's cost: one run of the bot from a fresh save through level 10 (what one process of a sweep
// does), on one core. BM_LabLevels reports the levels played per second, the figure that tells how long a
// sweep of levels x seeds takes per core.
#include <benchmark/benchmark.h>

#include "BenchGuard.h"
#include "TempDir.h"
#include "content/ContentLibrary.h"
#include "lab/LabCampaign.h"
#include "platform/engine/Log.h"

namespace {

void BM_LabLevels(benchmark::State& state) {
    guarded(state, [&] {
        Log::setEcho(false);
        std::string error;
        auto content = ContentLibrary::load(ContentLibrary::defaultDir(), &error);
        if (!content) return state.SkipWithError(error.c_str());
        CampaignSpec spec;
        spec.lastLevel = static_cast<int>(state.range(0));
        int64_t levels = 0, fights = 0;
        for (auto _ : state) {
            state.PauseTiming();
            TempDir dir("mergearmy-labbench");
            state.ResumeTiming();
            CampaignEnd end = LabCampaign::play(*content, spec, dir.path(), [&](const FightRecord& f) {
                ++fights;
                if (f.won) ++levels;
            });
            if (end.kind != CampaignEnd::Kind::done) return state.SkipWithError(end.message.c_str());
        }
        state.counters["levels/s"] =
            benchmark::Counter(static_cast<double>(levels), benchmark::Counter::kIsRate);
        state.counters["fights/level"] = static_cast<double>(fights) / static_cast<double>(levels);
        Log::setEcho(true);
    });
}
BENCHMARK(BM_LabLevels)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace
