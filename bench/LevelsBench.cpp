// Strength estimate and candidate choice of the automatic formations.
//   getProperLevel: a ladder of 20 candidates at H = 30 (target: well under 1 ms per level).
//   Estimate/Counting vs Estimate/List: the same hopeless enemy <H, H> against a player unit at H + 1, which
//   runs every step up to the limit; the list version's work doubles with each H.
#include <benchmark/benchmark.h>

#include <vector>

#include "levels/AutoInputs.h"
#include "levels/LadderPattern.h"
#include "levels/LevelBalance.h"
#include "levels/NotationReader.h"
#include "levels/StrengthEstimate.h"
#include "tests/game/FormationFakeHost.h"
#include "tests/reference/ListEstimate.h"

namespace {

constexpr int best = 30;

std::vector<SmartLevel> ladderOfTwenty(const FormationFakeHost& host) {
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
    const std::vector<SmartLevel> ladder = ladderOfTwenty(host);
    LevelBalance balance(host);
    for (auto _ : state) benchmark::DoNotOptimize(balance.getProperLevel(ladder, best));
}
BENCHMARK(getProperLevelNonePasses)->Unit(benchmark::kMicrosecond);

// A strong player army that the last few candidates beat.
void getProperLevelLatePass(benchmark::State& state) {
    FormationFakeHost host = hostAtBest();
    host.player = {30, 30, 30, 29, 29, 29, 28, 28, 27, 27, 26, 26, 25, 24, 23};
    const std::vector<SmartLevel> ladder = ladderOfTwenty(host);
    LevelBalance balance(host);
    for (auto _ : state) benchmark::DoNotOptimize(balance.getProperLevel(ladder, best));
}
BENCHMARK(getProperLevelLatePass)->Unit(benchmark::kMicrosecond);

void estimateCounting(benchmark::State& state) {
    const int h = static_cast<int>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(StrengthEstimate::enemyWins({h, h}, {h + 1}, 1, h));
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
    for (auto _ : state) benchmark::DoNotOptimize(ListEstimate::canEnemyWins({h, h}, {h + 1}, 1, h));
}
// H = 25 is the largest at which the list version still finishes within a second.
BENCHMARK(estimateList)->Arg(16)->Arg(20)->Arg(24)->Arg(25)->Arg(26)->Unit(benchmark::kMillisecond);

}  // namespace
