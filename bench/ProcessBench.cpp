// The game as a whole process, `mergearmy --headless --script FILE` on a fresh data dir each time: loading
// the program and its libraries, reading the content, opening the store, the frames, the state, the exit.
// Wall time per run (the iteration time) and the process's own CPU time (cpu_ms) are both reported: on a
// busy machine the CPU time is the steadier figure.
//   BM_StartUpToFirstState: bench/startup.script, to the first state of the game scene; after the timed runs
//   one more, untimed, under the dynamic linker's LD_DEBUG=files,statistics gives the shared objects loaded
//   at the start (objects) and the symbol relocations bound (relocations), what most of a start costs.
//   BM_PlayThrough20: bench/playthrough20.script (written by tools/playthrough.py), a player's first 20
//   levels: buying, merging, 85 fights won and lost, the panels and ads between them; realtime is game
//   seconds per wall second.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "TempDir.h"

extern char** environ;

namespace {

struct ProcessRun {
    int exitCode = -1;
    double wallSeconds = 0, cpuSeconds = 0;
    std::string lastLine;  // of standard output
    std::string errors;    // standard error, when asked for
};

double seconds(const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

// With ldDebug set, the run's LD_DEBUG (the dynamic linker's report, on standard error, kept in
// ProcessRun::errors).
ProcessRun runGame(const std::string& script, const char* ldDebug = nullptr) {
    TempDir dir("mergearmy-process");
    std::string binary = MERGEARMY_BINARY, scriptPath = std::string(MERGEARMY_BENCH_DIR) + "/" + script;
    std::string dataDir = (dir / "data").string(), out = (dir / "out.txt").string();
    std::string err = ldDebug ? (dir / "err.txt").string() : "/dev/null";
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e) environment.emplace_back(*e);
    if (ldDebug) environment.push_back(std::string("LD_DEBUG=") + ldDebug);
    std::vector<char*> envp;
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    const char* argv[] = {binary.c_str(), "--headless",    "--script", scriptPath.c_str(),
                          "--data-dir",   dataDir.c_str(), nullptr};
    ProcessRun run;
    auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, binary.c_str(), &files, nullptr, const_cast<char**>(argv), envp.data()) == 0) {
        int status = 0;
        rusage usage{};
        if (wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
        run.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    }
    run.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    posix_spawn_file_actions_destroy(&files);
    std::ifstream text(out);
    for (std::string line; std::getline(text, line);)
        if (!line.empty()) run.lastLine = line;
    if (ldDebug) {
        std::ostringstream errors;
        errors << std::ifstream(err).rdbuf();
        run.errors = errors.str();
    }
    return run;
}

// From an LD_DEBUG=files,statistics report: the objects the start loaded and the symbol relocations it
// bound; nothing when the report is not there (a linker that does not write one).
std::optional<std::pair<int, long>> linkingOf(const std::string& report) {
    int objects = 0;
    long relocations = -1;
    std::istringstream lines(report);
    const std::string loaded = "generating link map", counted = "final number of relocations:";
    for (std::string line; std::getline(lines, line);) {
        if (line.find(loaded) != std::string::npos) ++objects;
        if (size_t at = line.find(counted); at != std::string::npos && relocations < 0)
            relocations = std::stol(line.substr(at + counted.size()));
    }
    if (objects == 0 || relocations < 0) return std::nullopt;
    return std::make_pair(objects, relocations);
}

// Runs the script as a whole process once per iteration; the last state line it printed goes to check.
template <class Check>
void measureProcess(benchmark::State& state, const std::string& script, Check check) {
    double cpu = 0;
    nlohmann::json last;
    for (auto _ : state) {
        ProcessRun run = runGame(script);
        if (run.exitCode != 0)
            return state.SkipWithError(
                ("the game ended with exit code " + std::to_string(run.exitCode)).c_str());
        state.SetIterationTime(run.wallSeconds);
        cpu += run.cpuSeconds;
        last = nlohmann::json::parse(run.lastLine, nullptr, false);
    }
    if (last.is_discarded() || !last.contains("t"))
        return state.SkipWithError("no state at the end of the run");
    state.counters["cpu_ms"] = benchmark::Counter(cpu * 1000, benchmark::Counter::kAvgIterations);
    check(state, last);
}

void BM_StartUpToFirstState(benchmark::State& state) {
    measureProcess(state, "startup.script", [](benchmark::State& s, const nlohmann::json& last) {
        if (last["scene"] != 1) return s.SkipWithError("the run ended before the game scene");
        const std::optional<std::pair<int, long>> linking =
            linkingOf(runGame("startup.script", "files,statistics").errors);
        if (!linking) return s.SkipWithError("the dynamic linker gave no report of the start");
        s.counters["objects"] = linking->first;
        s.counters["relocations"] = static_cast<double>(linking->second);
    });
}
BENCHMARK(BM_StartUpToFirstState)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_PlayThrough20(benchmark::State& state) {
    measureProcess(state, "playthrough20.script", [](benchmark::State& s, const nlohmann::json& last) {
        if (last["level"].get<int>() <= 20) return s.SkipWithError("the player did not get past level 20");
        double gameSeconds = last["t"].get<double>();
        s.counters["game_s"] = gameSeconds;
        // Game seconds per wall second, over all the runs.
        s.counters["realtime"] =
            benchmark::Counter(gameSeconds, benchmark::Counter::kIsIterationInvariantRate);
    });
}
BENCHMARK(BM_PlayThrough20)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
