// The kill test: the bot plays the game from a fresh save through level 40 (buying, also by rewarded ad,
// merging, placing rockets, fighting, taking the payments), and the play is killed with SIGKILL at random
// moments, again and again from a fresh save. What the store holds afterwards must be whole (it opens, its
// integrity check passes, the saved army reads) and must be what the play had reported before the kill or
// what it was about to report: every value the last one reported or the next, never a mix of the two, so
// no purchase or merge is half there.
//
// "Reported" is what the play prints on its standard output after each frame in which a watched value
// changed in the store (SavedValues), having checked that the game's own fields, which the player sees,
// show the same: write-through. A play is deterministic for its seed, so one play run to its end gives
// every report in order, and each killed play must have printed the beginning of that list.
//
// Half the kills come from outside at a random moment: after a random report, a random delay of up to 20 ms
// (the play runs some 150 frames a millisecond). The other half come from inside, right before a random
// one of the store's file changes (KillingVfs): the moments inside a step, which a random time hardly ever
// hits.
//
// The test: kill_test [--kills N] [--jobs J] [--seed S] [--work DIR], by default 100 kills, 2 at a time, a
// random seed (printed, so a run can be repeated) and a folder of the system's temporary one. Every play has
// a data dir of its own in the work folder; a wrong store's stays there, the others go. One play:
// kill_test play DATA_DIR KILL_BEFORE (KILL_BEFORE 0: never killed from inside).
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "KillingVfs.h"
#include "SavedValues.h"
#include "app/harness/GameRunner.h"
#include "app/runtime/HeadlessDisplay.h"
#include "army/JsonHelper.h"
#include "content/ContentLibrary.h"
#include "game/GlobalManager.h"
#include "lab/bot/BotPlayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/store/PrefStore.h"
#include "services/DeploymentSettings.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr int lastLevel = 40;
constexpr int mostFights = 300;  // a play that can't get through the levels still ends
constexpr int maxDelayMicroseconds = 20000;

// ---- one play -------------------------------------------------------------------------------------------

// One line, in one write: a kill never leaves half a line behind.
void report(const std::string& line) {
    const std::string whole = line + "\n";
    if (write(STDOUT_FILENO, whole.data(), whole.size()) != static_cast<ssize_t>(whole.size())) _exit(5);
}

int play(const fs::path& dataDir, int64_t killBefore) {
    KillingVfs::install(killBefore);
    Log::setEcho(false);
    std::string error;
    const auto content = ContentLibrary::load(ContentLibrary::defaultDir(), &error);
    if (!content) {
        report("FAILED " + error);
        return 1;
    }
    static const DeploymentSettings settings = DeploymentSettings::defaults();
    SessionConfig config;
    config.dataDir = dataDir;
    config.settings = &settings;
    config.remoteUrl = "file://" + (dataDir / "remote-server.json").string();
    config.registerScenes = [&content](SceneManager& scenes) { content->registerScenes(scenes); };
    std::ostringstream nowhere;
    auto runner = GameRunner::start(config, std::make_unique<HeadlessDisplay>(), nowhere, &error);
    if (!runner) {
        report("FAILED " + error);
        return 1;
    }
    BotOptions options;
    options.rewardedAds = true;
    BotPlayer bot(runner->session().engine(), options);
    std::optional<SavedValues> reported;
    int64_t changesSeen = -1;
    for (int fights = 0; fights < mostFights;) {
        bot.beforeFrame();
        runner->runFrames(1);
        Log::take();
        for (const FightRecord& fight : bot.takeFights()) {
            ++fights;
            if (fight.won && fight.level >= lastLevel) fights = mostFights;
        }
        const GlobalManager* gm = GlobalManager::instance.get();
        if (!gm || !gm->permData) continue;          // the controller has not started
        if (KillingVfs::changes() != changesSeen) {  // the store can only have changed with its files
            changesSeen = KillingVfs::changes();
            const SavedValues stored = SavedValues::of(runner->store());
            if (!reported || stored != *reported) report("R " + stored.line());
            reported = stored;
        }
        const SavedValues shown = SavedValues::of(*gm, *reported);
        if (shown != *reported) {
            report("MISMATCH the game shows " + shown.line());
            return 1;
        }
    }
    report("DONE " + std::to_string(KillingVfs::changes()));
    return 0;
}

// ---- the test -------------------------------------------------------------------------------------------

struct Options {
    int kills = 100;
    int jobs = 2;
    uint64_t seed = std::random_device{}();
    std::optional<fs::path> work;
};

struct Play {
    std::vector<std::string> lines;
    bool killed = false;  // by SIGKILL, from outside or inside
    int exitCode = -1;
};

// Runs a play on dataDir; with killAfterReport, kills it from outside that many microseconds after that
// report.
Play runPlay(const std::string& self, const fs::path& dataDir, int64_t killBefore,
             std::optional<std::pair<size_t, int>> killAfterReport) {
    int out[2];
    if (pipe(out) != 0) std::abort();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string dir = dataDir.string(), before = std::to_string(killBefore);
    std::vector<char*> argv{const_cast<char*>(self.c_str()), const_cast<char*>("play"),
                            const_cast<char*>(dir.c_str()), const_cast<char*>(before.c_str()), nullptr};
    pid_t child = 0;
    if (posix_spawn(&child, self.c_str(), &actions, nullptr, argv.data(), environ) != 0) std::abort();
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);

    Play result;
    std::string pending;
    char buffer[65536];
    size_t reports = 0;
    bool sent = false;
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) {
        pending.append(buffer, static_cast<size_t>(n));
        for (size_t end; (end = pending.find('\n')) != std::string::npos;) {
            result.lines.push_back(pending.substr(0, end));
            pending.erase(0, end + 1);
            reports += result.lines.back().rfind("R ", 0) == 0;
        }
        if (killAfterReport && !sent && reports >= killAfterReport->first) {
            std::this_thread::sleep_for(std::chrono::microseconds(killAfterReport->second));
            kill(child, SIGKILL);
            sent = true;
        }
    }
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    result.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::optional<std::string> integrity(const fs::path& file) {
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            result = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        sqlite3_finalize(statement);
    }
    sqlite3_close_v2(db);
    if (result == "ok") return std::nullopt;
    return result;
}

// What is wrong with the store a killed play left, or nothing. reference: every line of a whole play.
std::optional<std::string> judge(const Play& killed, const std::vector<std::string>& reference,
                                 const fs::path& dataDir) {
    size_t reports = 0;
    for (size_t i = 0; i < killed.lines.size(); ++i) {
        if (i >= reference.size() || killed.lines[i] != reference[i])
            return "it printed \"" + killed.lines[i].substr(0, 300) +
                   "\" where the play it repeats printed \"" +
                   (i < reference.size() ? reference[i].substr(0, 300) : "nothing") + "\"";
        reports += killed.lines[i].rfind("R ", 0) == 0;
    }
    const fs::path file = dataDir / "prefs.db";
    if (fs::exists(file)) {
        if (auto problem = integrity(file)) return "the store fails its integrity check: " + *problem;
    }
    std::string error;
    const auto store = PrefStore::open(file, &error);
    if (!store) return "the store does not open: " + error;
    const SavedValues found = SavedValues::of(*store);
    if (found.myarmy) {
        try {
            JsonHelper::FromJson<DataModel>(*found.myarmy);
        } catch (const JsonHelper::FormatError& e) {
            return std::string("the saved army does not read: ") + e.what();
        }
    }
    std::vector<std::string> reportLines;
    for (const std::string& line : reference)
        if (line.rfind("R ", 0) == 0) reportLines.push_back(line.substr(2));
    const std::string last = reports == 0 ? SavedValues{}.line() : reportLines[reports - 1];
    const std::string next = reports < reportLines.size() ? reportLines[reports] : last;
    const std::string now = found.line();
    if (now == last || now == next) return std::nullopt;
    return "the store holds\n    " + now + "\nafter report " + std::to_string(reports) + "\n    " + last +
           "\nbefore\n    " + next;
}

std::optional<Options> parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i], value = argv[i + 1];
        if (flag == "--kills") {
            o.kills = std::stoi(value);
        } else if (flag == "--jobs") {
            o.jobs = std::max(1, std::stoi(value));
        } else if (flag == "--seed") {
            o.seed = std::stoull(value);
        } else if (flag == "--work") {
            o.work = value;
        } else {
            return std::nullopt;
        }
    }
    if (argc % 2 == 0) return std::nullopt;
    return o;
}

int test(const std::string& self, const Options& options) {
    const fs::path work =
        options.work.value_or(fs::temp_directory_path() / ("mergearmy-kill-" + std::to_string(getpid())));
    fs::create_directories(work);
    std::printf("kill test: seed %llu (--seed %llu repeats these kills)\n",
                static_cast<unsigned long long>(options.seed), static_cast<unsigned long long>(options.seed));

    const auto started = std::chrono::steady_clock::now();
    const fs::path referenceDir = work / "reference";
    fs::remove_all(referenceDir);
    fs::create_directories(referenceDir);
    const Play reference = runPlay(self, referenceDir, 0, std::nullopt);
    if (reference.exitCode != 0 || reference.lines.empty() || reference.lines.back().rfind("DONE ", 0) != 0) {
        std::printf("kill test: the play does not run to its end (exit %d): %s\n", reference.exitCode,
                    reference.lines.empty() ? "no output" : reference.lines.back().substr(0, 300).c_str());
        return 1;
    }
    const int64_t changes = std::stoll(reference.lines.back().substr(5));
    const size_t reports = reference.lines.size() - 1;
    const double playSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("kill test: the play reports %zu times, changes the store's files %lld times, takes %.1f s\n",
                reports, static_cast<long long>(changes), playSeconds);

    std::mutex lock;
    std::atomic<int> next{0}, kills{0}, failures{0}, finished{0};
    auto worker = [&] {
        for (int id; (id = next++) < options.kills * 3 && kills < options.kills && failures == 0;) {
            std::mt19937_64 rng(options.seed + static_cast<uint64_t>(id));
            const bool fromInside = id % 2 == 1;
            int64_t killBefore = 0;
            std::optional<std::pair<size_t, int>> killAfter;
            if (fromInside) {
                killBefore = std::uniform_int_distribution<int64_t>(1, changes)(rng);
            } else {
                killAfter = std::make_pair(std::uniform_int_distribution<size_t>(0, reports)(rng),
                                           std::uniform_int_distribution<int>(0, maxDelayMicroseconds)(rng));
            }
            const fs::path dir = work / ("kill-" + std::to_string(id));
            fs::remove_all(dir);
            fs::create_directories(dir);
            const Play killed = runPlay(self, dir, killBefore, killAfter);
            if (!killed.killed) {  // it ended before the kill came
                ++finished;
                fs::remove_all(dir);
                continue;
            }
            const auto problem = judge(killed, reference.lines, dir);
            std::lock_guard<std::mutex> hold(lock);
            ++kills;
            if (!problem) {
                fs::remove_all(dir);
                continue;
            }
            ++failures;
            std::printf("kill test: kill %d (%s) left a wrong store, kept in %s: %s\n", id,
                        fromInside ? ("before file change " + std::to_string(killBefore)).c_str()
                                   : ("after report " + std::to_string(killAfter->first) + " and " +
                                      std::to_string(killAfter->second) + " us")
                                         .c_str(),
                        dir.c_str(), problem->c_str());
        }
    };
    std::vector<std::thread> threads;
    for (int j = 0; j < options.jobs; ++j) threads.emplace_back(worker);
    for (std::thread& t : threads) t.join();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("kill test: %d kills (%d plays ended first), %d wrong stores, %.1f s in all\n", kills.load(),
                finished.load(), failures.load(), seconds);
    if (failures > 0) return 1;
    fs::remove_all(referenceDir);
    if (!options.work) fs::remove_all(work);
    if (kills < options.kills) {
        std::printf("kill test: only %d of %d kills landed\n", kills.load(), options.kills);
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    if (argc == 4 && std::strcmp(argv[1], "play") == 0) return play(argv[2], std::stoll(argv[3]));
    const auto options = parse(argc, argv);
    if (!options) {
        std::fprintf(stderr, "usage: kill_test [--kills N] [--jobs J] [--seed S] [--work DIR]\n");
        return 2;
    }
    return test(self, *options);
}
