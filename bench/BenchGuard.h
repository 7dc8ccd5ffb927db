#pragma once
#include <benchmark/benchmark.h>

#include <exception>

// Runs a benchmark's body; a world that can't be set up (it throws) skips the benchmark with the reason
// instead of ending the whole run.
template <class Body>
void guarded(benchmark::State& state, Body body) {
    try {
        body();
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}
