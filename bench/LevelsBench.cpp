// Strength estimate and candidate choice of the automatic formations.
//   getProperLevel: a ladder of 20 candidates at H = 30 (target: well under 1 ms per level), with no
//   candidate passing (every estimate runs) and with one of the last candidates passing. Estimate/Counting vs
//   Estimate/List: the same hopeless enemy <H, H> against a player unit at H + 1, which runs every step up to
//   the limit; the list version's work doubles with each H.
#include <benchmark/benchmark.h>

#include <vector>

#include "FormationFakeHost.h"
#include "ListEstimate.h"
#include "levels/AutoInputs.h"
#include "levels/LadderPattern.h"
#include "levels/LevelBalance.h"
#include "levels/NotationReader.h"
#include "levels/StrengthEstimate.h"

namespace {

constexpr int best = 30;

std::vector<CandidateFormation> ladderOfTwenty(const FormationFakeHost& host) {
    NotationReader reader("<F, F, F, F, F>");
    LadderPattern pattern;
    LadderPattern::read(reader, pattern);
    return pattern.candidates(AutoInputs::make(best, best, 4, host));  // 5 entries x 4 rounds
}

FormationFakeHost hostAtBest() {
    FormationFakeHost host;
    host.meleeSize = 40;
    host.fireSize = 40;
    return host;
}

// No candidate can match the player's unit above H: all 20 estimates run to the step limit.
void getProperLevelNonePasses(benchmark::State& state) {
    FormationFakeHost host = hostAtBest();
    host.player = {31, 30, 30, 29, 28, 28, 27, 26, 25, 20, 15, 10, 5, 1, 0};
    const std::vector<CandidateFormation> ladder = ladderOfTwenty(host);
    LevelBalance balance(host);
    const CandidateFormation* chosen = nullptr;
    for (auto _ : state) benchmark::DoNotOptimize(chosen = balance.getProperLevel(ladder, best));
    if (chosen) state.SkipWithError("a candidate passed");
}
BENCHMARK(getProperLevelNonePasses)->Unit(benchmark::kMicrosecond);

// Three fighters at the best position: only the last few candidates beat them (the 18th of 20).
void getProperLevelLatePass(benchmark::State& state) {
    FormationFakeHost host = hostAtBest();
    host.player = {30, 30, 30};
    const std::vector<CandidateFormation> ladder = ladderOfTwenty(host);
    LevelBalance balance(host);
    const CandidateFormation* chosen = nullptr;
    for (auto _ : state) benchmark::DoNotOptimize(chosen = balance.getProperLevel(ladder, best));
    if (!chosen || chosen - ladder.data() < static_cast<std::ptrdiff_t>(ladder.size() * 3 / 4))
        return state.SkipWithError("the candidate chosen is not one of the ladder's last few");
    state.counters["chosen"] = static_cast<double>(chosen - ladder.data());
}
BENCHMARK(getProperLevelLatePass)->Unit(benchmark::kMicrosecond);

void estimateCounting(benchmark::State& state) {
    const int h = static_cast<int>(state.range(0));
    bool wins = true;
    for (auto _ : state) benchmark::DoNotOptimize(wins = StrengthEstimate::enemyWins({h, h}, {h + 1}, 1, h));
    if (wins) state.SkipWithError("the hopeless enemy was estimated to win");
}
BENCHMARK(estimateCounting)
    ->Arg(16)
    ->Arg(20)
    ->Arg(24)
    ->Arg(25)
    ->Arg(26)
    ->Arg(30)
    ->Arg(60)
    ->Unit(benchmark::kMicrosecond);

void estimateList(benchmark::State& state) {
    const int h = static_cast<int>(state.range(0));
    bool wins = true;
    for (auto _ : state) benchmark::DoNotOptimize(wins = ListEstimate::canEnemyWin({h, h}, {h + 1}, 1, h));
    if (wins) state.SkipWithError("the hopeless enemy was estimated to win");
}
// The list version's time doubles with each step of H: near a second at H = 26.
BENCHMARK(estimateList)->Arg(16)->Arg(20)->Arg(24)->Arg(25)->Arg(26)->Unit(benchmark::kMillisecond);

}  // namespace
