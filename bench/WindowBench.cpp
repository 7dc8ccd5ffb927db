// The game in a window under Xvfb, as a whole process: `mergearmy --screen 1080x1920 --script
// bench/busyfight.script` on a fresh data dir, drawing the gallery's busy fight (13 fighters against the
// enemy's of level 70, every one of them firing or hitting) in real time, 404 frames of 1/60 s. A frame that
// comes late is not drawn, so the figure is the game process's CPU time (user + system, from wait4) divided
// by the frames it drew, which the window's closing debug line reports (--verbose). Also reported: the frames
// drawn of all frames, the game's peak resident memory and the X server's CPU per drawn frame (it copies each
// shown frame). Registered only where Xvfb is installed; the server is started for the benchmark on a display
// of its own (-displayfd) and ended after it.
//   BM_WindowBusyFight: the iteration time is the game's CPU per drawn frame.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "TempDir.h"

extern char** environ;

namespace {

std::optional<std::string> onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        std::filesystem::path file = std::filesystem::path(dir) / program;
        if (!dir.empty() && access(file.c_str(), X_OK) == 0) return file.string();
    }
    return std::nullopt;
}

// Clock ticks of CPU (user + system) a running process has used so far, from /proc.
double cpuSecondsOf(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t end = text.rfind(')');
    if (end == std::string::npos) return 0;
    std::istringstream fields(text.substr(end + 2));
    std::string field;
    double ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i)
        if (i >= 14) ticks += std::stod(field);  // utime, stime
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// An Xvfb of 1080x1920 on a free display, for as long as the object lives.
class VirtualDisplay {
  public:
    explicit VirtualDisplay(const std::string& xvfb) {
        int fds[2];
        // Both ends close in the server but the copy made its descriptor 3, which dup2 leaves open (unless
        // the write end is 3 already: then it is moved first).
        if (pipe2(fds, O_CLOEXEC) != 0) return;
        if (fds[1] == 3) {
            fds[1] = fcntl(3, F_DUPFD_CLOEXEC, 4);
            close(3);
        }
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&files, fds[1], 3);
        const char* argv[] = {xvfb.c_str(),   "-displayfd", "3",   "-screen",  "0",
                              "1080x1920x24", "-nolisten",  "tcp", "-noreset", nullptr};
        if (posix_spawn(&pid_, xvfb.c_str(), &files, nullptr, const_cast<char**>(argv), environ) != 0)
            pid_ = 0;
        posix_spawn_file_actions_destroy(&files);
        close(fds[1]);
        // Xvfb writes the display's number once it is ready for clients.
        std::string number;
        char c = 0;
        while (pid_ && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (!number.empty()) display_ = ":" + number;
    }
    ~VirtualDisplay() {
        if (!pid_) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    const std::string& display() const { return display_; }  // empty when it did not start
    pid_t pid() const { return pid_; }

  private:
    pid_t pid_ = 0;
    std::string display_;
};

struct WindowRun {
    int exitCode = -1;
    double cpuSeconds = 0, serverCpuSeconds = 0;
    long peakKilobytes = 0;
    int64_t frames = 0, drawn = 0;
    std::string renderer;
    std::string lastState;
};

WindowRun runWindow(const VirtualDisplay& x) {
    TempDir dir("mergearmy-window");
    std::string binary = MERGEARMY_BINARY;
    std::string script = std::string(MERGEARMY_BENCH_DIR) + "/busyfight.script";
    std::string dataDir = (dir / "data").string(), out = (dir / "out.txt").string(),
                err = (dir / "err.txt").string();
    std::vector<std::string> env = {"DISPLAY=" + x.display(), "SDL_AUDIODRIVER=dummy"};
    for (char** e = environ; *e; ++e) {
        std::string var = *e;
        if (var.rfind("DISPLAY=", 0) != 0 && var.rfind("SDL_AUDIODRIVER=", 0) != 0) env.push_back(var);
    }
    std::vector<char*> envp;
    for (std::string& var : env) envp.push_back(var.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const char* argv[] = {binary.c_str(), "--screen",      "1080x1920", "--script", script.c_str(),
                          "--data-dir",   dataDir.c_str(), "--verbose", nullptr};
    WindowRun run;
    const double serverBefore = cpuSecondsOf(x.pid());
    pid_t pid = 0;
    if (posix_spawn(&pid, binary.c_str(), &files, nullptr, const_cast<char**>(argv), envp.data()) == 0) {
        int status = 0;
        rusage usage{};
        if (wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
        auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
        run.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
        run.peakKilobytes = usage.ru_maxrss;
    }
    run.serverCpuSeconds = cpuSecondsOf(x.pid()) - serverBefore;
    posix_spawn_file_actions_destroy(&files);
    std::ifstream outText(out);
    for (std::string line; std::getline(outText, line);)
        if (!line.empty()) run.lastState = line;
    static const std::regex closing(R"(^window: (\d+) frames, (\d+) drawn, renderer (\S+)$)");
    std::ifstream errText(err);
    for (std::string line; std::getline(errText, line);) {
        std::smatch m;
        if (!std::regex_match(line, m, closing)) continue;
        run.frames = std::stoll(m[1]);
        run.drawn = std::stoll(m[2]);
        run.renderer = m[3];
    }
    return run;
}

// The run ended in the fight: started, not lost, fighters on both sides at it.
bool inTheFight(const nlohmann::json& state) {
    if (state.is_discarded() || !state.value("fightStarted", false) || state.value("isFail", true))
        return false;
    auto fighting = [](const nlohmann::json& side) {
        if (!side.is_array()) return false;
        for (const nlohmann::json& f : side)
            if (f.value("status", 0) == 2) return true;
        return false;
    };
    return fighting(state["my"]) && fighting(state["enemy"]);
}

void BM_WindowBusyFight(benchmark::State& state, std::string xvfb) {
    VirtualDisplay x(xvfb);
    if (x.display().empty()) return state.SkipWithError("Xvfb did not start");
    double cpu = 0, serverCpu = 0;
    int64_t frames = 0, drawn = 0;
    long peak = 0;
    std::string renderer;
    for (auto _ : state) {
        WindowRun run = runWindow(x);
        if (run.exitCode != 0)
            return state.SkipWithError(
                ("the game ended with exit code " + std::to_string(run.exitCode)).c_str());
        if (run.drawn <= 0) return state.SkipWithError("the window reported no drawn frames");
        if (!inTheFight(nlohmann::json::parse(run.lastState, nullptr, false)))
            return state.SkipWithError("the run did not end in the busy fight");
        state.SetIterationTime(run.cpuSeconds / static_cast<double>(run.drawn));
        cpu += run.cpuSeconds;
        serverCpu += run.serverCpuSeconds;
        frames += run.frames;
        drawn += run.drawn;
        peak = std::max(peak, run.peakKilobytes);
        renderer = run.renderer;
    }
    state.counters["frames"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
    state.counters["drawn"] =
        benchmark::Counter(static_cast<double>(drawn), benchmark::Counter::kAvgIterations);
    state.counters["cpu_s"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
    state.counters["xserver_ms_per_drawn"] = serverCpu * 1000 / static_cast<double>(drawn);
    state.counters["peak_MB"] = static_cast<double>(peak) / 1024;
    state.SetLabel("renderer " + renderer);
}

// Only where there is an Xvfb to run the window in.
const bool registered = [] {
    if (std::optional<std::string> xvfb = onPath("Xvfb"))
        benchmark::RegisterBenchmark("BM_WindowBusyFight", BM_WindowBusyFight, *xvfb)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
    return true;
}();

}  // namespace
