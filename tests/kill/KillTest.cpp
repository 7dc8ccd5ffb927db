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
// Before those, the second after a victory's claim, aimed at on purpose: the claim pays the gold and stores
// the next level in one step, while the game moves on to that level only a second later, when it builds it.
// The play reports each claim (PAID) and the level step after it (STEP), and while the step is pending the
// game's level plus one is what the store must hold. For the first and the last plain claim and the first
// and the last claim through the wheel's rewarded ad, the play is killed before each file change of the
// claim's frame, in the frame after it, halfway to the step and in the last frame before it; then the game is
// started again on what it left, and once past its loading it must be on the won level with the gold before
// the claim (the kills inside the claim's frame only) or on the next level with the claim's gold: paid once,
// never the won level with its payment, to be paid again.
//
// Last, the sales: a short play from a save whose grid is full of fighters of which no two merge, so the bot
// sells (SOLD) before it can go on. The sale takes the fighter out of the saved army, rolls its counter back
// and pays the gold in one step; the play is killed before each of its file changes in turn, and the store
// must hold what the play reported before or after, never a sale half made.
//
// The test: kill_test [--kills N] [--jobs J] [--seed S] [--work DIR], by default 100 kills, 2 at a time, a
// random seed (printed, so a run can be repeated) and a folder of the system's temporary one. Every play has
// a data dir of its own in the work folder; a wrong store's stays there, the others go. One play:
// kill_test play DATA_DIR KILL_BEFORE [CLAIM FRAMES] (KILL_BEFORE 0: never killed before a file change;
// CLAIM FRAMES: killed FRAMES frames after the frame of victory claim number CLAIM, counted from 1); the
// sales play: kill_test play-sales DATA_DIR KILL_BEFORE. The game started again on a play's data dir:
// kill_test resume DATA_DIR.
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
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
#include "army/ArmyManager.h"
#include "army/RecordJson.h"
#include "content/ContentLibrary.h"
#include "economy/FighterSale.h"
#include "economy/GoldManager.h"
#include "flow/GameController.h"
#include "game/PlayerSettings.h"
#include "lab/bot/BotPlayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/store/PrefStore.h"
#include "services/AdService.h"
#include "services/DeploymentSettings.h"
#include "ui/GameButtonManager.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr int lastLevel = 40;
constexpr int mostFights = 300;  // a play that can't get through the levels still ends
constexpr int maxDelayMicroseconds = 20000;
constexpr int resumeFrames = 300;  // past the loading of a game started again (the first level at 4 s)

// ---- one play -------------------------------------------------------------------------------------------

// One line, in one write: a kill never leaves half a line behind.
void report(const std::string& line) {
    const std::string whole = line + "\n";
    if (write(STDOUT_FILENO, whole.data(), whole.size()) != static_cast<ssize_t>(whole.size())) _exit(5);
}

// Where a play kills itself, besides the kills from outside: right before a file change (0: at none), and
// framesAfterClaim frames after the frame of victory claim number claim (0: at none).
struct KillPlan {
    int64_t beforeChange = 0;
    int claim = 0;
    int framesAfterClaim = 0;
};

std::unique_ptr<GameRunner> startGame(const fs::path& dataDir) {
    Log::setEcho(false);
    std::string error;
    static const auto content = ContentLibrary::load(ContentLibrary::defaultDir(), &error);
    if (!content) {
        report("FAILED " + error);
        return nullptr;
    }
    static const DeploymentSettings settings = DeploymentSettings::defaults();
    SessionConfig config;
    config.dataDir = dataDir;
    config.settings = &settings;
    config.remoteUrl = "file://" + (dataDir / "remote-server.json").string();
    config.registerScenes = [](SceneManager& scenes, GameContext& game) {
        content->registerScenes(scenes, game);
    };
    static std::ostringstream nowhere;
    auto runner = GameRunner::start(config, std::make_unique<HeadlessDisplay>(), nowhere, &error);
    if (!runner) report("FAILED " + error);
    return runner;
}

// The victory claims of a play. A claim is the frame in which the gold rose with the victory panel up; from
// it until nextLevel moves the game's level on, the store already holds the next level.
class ClaimWatch {
  public:
    // After each frame; console: the frame's lines. Reports each claim and each level step after one.
    void afterFrame(const GameController& gm, const std::vector<std::string>& console,
                    int64_t changesBefore) {
        const int32_t gold = gm.managers().goldManager->balance(),
                      level = gm.managers().playerSettings->savedLevel();
        if (pending_) {
            ++framesSince_;
            if (level != won_) {
                report("STEP " + std::to_string(claims_) + " frames=" + std::to_string(framesSince_));
                pending_ = false;
            }
        }
        const GameObject* panel =
            gm.managers().gameButtonManager ? gm.managers().gameButtonManager->parts().victoryPanel : nullptr;
        if (!pending_ && panel && panel->activeSelf() && lastGold_ && gold > *lastGold_) {
            ++claims_;
            pending_ = true;
            won_ = level;
            framesSince_ = 0;
            const std::string adPaid =
                "***COMPLETED! " + std::to_string(AdService::REWARD_TYPE_SPINNER_VICTORY);
            const bool wheel = std::find(console.begin(), console.end(), adPaid) != console.end();
            report("PAID " + std::to_string(claims_) + " level=" + std::to_string(level) +
                   " gold=" + std::to_string(*lastGold_) + "-" + std::to_string(gold) +
                   " wheel=" + std::to_string(wheel ? 1 : 0) + " changes=" + std::to_string(changesBefore) +
                   "-" + std::to_string(KillingVfs::changes()));
        }
        lastGold_ = gold;
    }
    int32_t levelWon() const { return won_; }
    int claims() const { return claims_; }
    bool pending() const { return pending_; }
    int framesSince() const { return framesSince_; }

  private:
    int claims_ = 0;
    bool pending_ = false;
    int32_t won_ = 0;
    int framesSince_ = 0;
    std::optional<int32_t> lastGold_;
};

// The sales play's save: level 3, little gold, a ledger to pay sales from, and a full grid of fighters of
// which no two are equal (melee levels 1-8, ranged levels 1-7), none of which the gold can buy.
// What it holds, or nothing when it could not be written.
std::optional<SavedValues> writeStuckSave(const fs::path& dataDir) {
    std::string error;
    auto store = PrefStore::open(dataDir / "prefs.db", &error);
    if (!store) return std::nullopt;
    std::string items;
    const char* const cells[] = {"00", "01", "02", "03", "04", "10", "11", "12",
                                 "13", "14", "20", "21", "22", "23", "24"};
    for (int i = 0; i < 15; ++i) {
        const bool melee = i < 8;
        const int id = melee ? i : 1000 + (i - 8);
        items += std::string(items.empty() ? "" : ",") + "{\"charId\":" + std::to_string(id) +
                 ",\"coord\":\"" + cells[i] + "\",\"isMelee\":" + (melee ? "true" : "false") +
                 ",\"scaleFact\":0.0}";
    }
    const bool written = store->setInt("savedLevel", 3) && store->setInt("gold", 100) &&
                         store->setInt("meleeCreate", 20) && store->setInt("fireCreate", 20) &&
                         store->setInt("spentGold", 5000) &&
                         store->setString("myarmy", "{\"Items\":[" + items + "]}");
    if (!written) return std::nullopt;
    return SavedValues::of(*store);
}

int play(const fs::path& dataDir, const KillPlan& plan, bool sales = false) {
    std::optional<SavedValues> reported;
    if (sales) {
        // Written before the counting file layer is in: the play's own changes start after it, and the
        // first report is the save as written, what a kill before anything else must leave.
        reported = writeStuckSave(dataDir);
        if (!reported) {
            report("FAILED the sales play's save could not be written");
            return 1;
        }
        report("R " + reported->line());
    }
    KillingVfs::install(plan.beforeChange);
    auto runner = startGame(dataDir);
    if (!runner) return 1;
    BotOptions options;
    options.rewardedAds = !sales;
    BotPlayer bot(runner->session().engine(), runner->session().game(), options);
    Subscription salesHeard;
    const int lastFight = sales ? 1 : lastLevel;
    int64_t changesSeen = -1;
    ClaimWatch claims;
    for (int fights = 0; fights < mostFights;) {
        const int64_t changesBefore = KillingVfs::changes();
        bot.beforeFrame();
        runner->runFrames(1);
        const std::vector<std::string> console = Log::take();
        for (const FightRecord& fight : bot.takeFights()) {
            ++fights;
            if ((fight.won && fight.level >= lastLevel) || (sales && fights >= lastFight))
                fights = mostFights;
        }
        const GameController* gm = runner->session().game().controller.get();
        if (!gm || !gm->managers().playerSettings) continue;  // the controller has not started
        if (FighterSale* sale = gm->gameObject().getComponent<FighterSale>(); sale && !salesHeard.active())
            salesHeard = sale->sold.subscribe([](const SaleQuote& q) {
                report("SOLD purchases=" + std::to_string(q.purchases) + " gold=" + std::to_string(q.gold));
            });
        if (KillingVfs::changes() != changesSeen) {  // the store can only have changed with its files
            changesSeen = KillingVfs::changes();
            const SavedValues stored = SavedValues::of(runner->store());
            if (!reported || stored != *reported) report("R " + stored.line());
            reported = stored;
        }
        claims.afterFrame(*gm, console, changesBefore);
        SavedValues shown = SavedValues::of(*gm, *reported);
        // From a victory's claim until the game moves on, the store holds the level after the won one.
        if (claims.pending()) shown.savedLevel = PlayerSettings::levelAfter(claims.levelWon());
        // The sales play's army is in the store from the start, in the game only once its level is built.
        const bool armyLoaded = !sales || !gm->managers().armyManager->currentArmyData().empty();
        if (armyLoaded && shown != *reported) {
            report("MISMATCH the game shows " + shown.line());
            return 1;
        }
        if (plan.claim != 0 && claims.claims() == plan.claim) {
            if (!claims.pending()) {
                report("LATE the level moved on before frame " + std::to_string(plan.framesAfterClaim) +
                       " after the claim");
                return 6;
            }
            if (claims.framesSince() == plan.framesAfterClaim) kill(getpid(), SIGKILL);
        }
    }
    report("DONE " + std::to_string(KillingVfs::changes()));
    return 0;
}

// The game started again on a play's data dir, as its player would open it: once past the loading, the
// level and the gold it shows.
int resume(const fs::path& dataDir) {
    auto runner = startGame(dataDir);
    if (!runner) return 1;
    runner->runFrames(resumeFrames);
    const GameController* gm = runner->session().game().controller.get();
    if (!gm || !gm->managers().playerSettings || !gm->managers().goldManager) {
        report("FAILED no game controller after the loading");
        return 1;
    }
    report("AT level=" + std::to_string(gm->managers().playerSettings->savedLevel()) +
           " gold=" + std::to_string(gm->managers().goldManager->balance()));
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

// Runs `kill_test ARGS...` with its standard output read line by line; with killAfterReport, kills it from
// outside that many microseconds after that report.
Play runChild(const std::string& self, std::vector<std::string> args,
              std::optional<std::pair<size_t, int>> killAfterReport = std::nullopt) {
    int out[2];
    if (pipe(out) != 0) std::abort();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    args.insert(args.begin(), self);
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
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

// Runs a play on dataDir, killed as the plan says or, with killAfterReport, from outside that many
// microseconds after that report.
Play runPlay(const std::string& self, const fs::path& dataDir, const KillPlan& plan,
             std::optional<std::pair<size_t, int>> killAfterReport = std::nullopt) {
    std::vector<std::string> args{"play", dataDir.string(), std::to_string(plan.beforeChange)};
    if (plan.claim != 0) {
        args.push_back(std::to_string(plan.claim));
        args.push_back(std::to_string(plan.framesAfterClaim));
    }
    return runChild(self, args, killAfterReport);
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
    // Opened as the next start opens it, which rolls back what a kill cut short: a kill while the store is
    // made, before it is in WAL mode, leaves a rollback journal that a read-only look can't replay.
    const fs::path file = dataDir / "prefs.db";
    std::string error;
    const auto store = PrefStore::open(file, &error);
    if (!store) return "the store does not open: " + error;
    if (auto problem = integrity(file)) return "the store fails its integrity check: " + *problem;
    const SavedValues found = SavedValues::of(*store);
    if (found.myarmy) {
        try {
            RecordJson::fromJson<PlacedFighter>(*found.myarmy);
        } catch (const RecordJson::FormatError& e) {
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

// ---- the sales ------------------------------------------------------------------------------------------

// Kills the sales play before each of its file changes; the number of wrong stores (each printed), or -1
// when the play sells nothing.
int killAroundSales(const std::string& self, const fs::path& work, int jobs) {
    const fs::path referenceDir = work / "sales-reference";
    fs::remove_all(referenceDir);
    fs::create_directories(referenceDir);
    const Play reference = runChild(self, {"play-sales", referenceDir.string(), "0"});
    const auto sales = std::count_if(reference.lines.begin(), reference.lines.end(),
                                     [](const std::string& l) { return l.rfind("SOLD ", 0) == 0; });
    if (reference.exitCode != 0 || reference.lines.empty() || reference.lines.back().rfind("DONE ", 0) != 0 ||
        sales == 0) {
        std::printf("kill test: the sales play %s\n",
                    sales == 0 ? "sells nothing" : "does not run to its end");
        return -1;
    }
    const int64_t changes = std::stoll(reference.lines.back().substr(5));
    std::atomic<int64_t> next{1};
    std::atomic<int> failures{0};
    std::mutex lock;
    auto worker = [&] {
        for (int64_t change; (change = next++) <= changes;) {
            const fs::path dir = work / ("sale-" + std::to_string(change));
            fs::remove_all(dir);
            fs::create_directories(dir);
            const Play killed = runChild(self, {"play-sales", dir.string(), std::to_string(change)});
            std::optional<std::string> problem =
                killed.killed ? judge(killed, reference.lines, dir) : "the play was not killed";
            if (!problem) {
                fs::remove_all(dir);
                continue;
            }
            std::lock_guard<std::mutex> hold(lock);
            ++failures;
            std::printf(
                "kill test: the sales play killed before file change %lld left a wrong store, kept in "
                "%s: %s\n",
                static_cast<long long>(change), dir.c_str(), problem->c_str());
        }
    };
    std::vector<std::thread> threads;
    for (int j = 0; j < jobs; ++j) threads.emplace_back(worker);
    for (std::thread& t : threads) t.join();
    std::printf("kill test: %lld kills of the sales play (%ld sales), %d wrong\n",
                static_cast<long long>(changes), static_cast<long>(sales), failures.load());
    fs::remove_all(referenceDir);
    return failures;
}

// ---- the second after a victory's claim ----------------------------------------------------------------

// A victory claim of the reference play, from its PAID line and the STEP line after it.
struct Claim {
    int number = 0;
    int level = 0;  // the level won
    long long goldBefore = 0, goldAfter = 0;
    bool wheel = false;                             // paid through the wheel's rewarded ad
    long long changesBefore = 0, changesAfter = 0;  // the store's file changes before and after its frame
    int stepFrames = 0;  // frames from the claim's to the one that moved the level on
};

std::vector<Claim> claimsOf(const std::vector<std::string>& lines) {
    std::vector<Claim> claims;
    for (const std::string& line : lines) {
        Claim c;
        int wheel = 0, number = 0, frames = 0;
        if (std::sscanf(line.c_str(), "PAID %d level=%d gold=%lld-%lld wheel=%d changes=%lld-%lld", &c.number,
                        &c.level, &c.goldBefore, &c.goldAfter, &wheel, &c.changesBefore,
                        &c.changesAfter) == 7) {
            c.wheel = wheel == 1;
            claims.push_back(c);
        } else if (std::sscanf(line.c_str(), "STEP %d frames=%d", &number, &frames) == 2 && !claims.empty() &&
                   claims.back().number == number) {
            claims.back().stepFrames = frames;
        }
    }
    return claims;
}

// The first and the last claim of each kind, plain and through the wheel.
std::vector<Claim> claimsToKill(const std::vector<Claim>& claims) {
    std::vector<Claim> picked;
    for (const bool wheel : {false, true}) {
        std::vector<Claim> kind;
        std::copy_if(claims.begin(), claims.end(), std::back_inserter(kind),
                     [wheel](const Claim& c) { return c.wheel == wheel && c.stepFrames > 1; });
        if (kind.empty()) continue;
        picked.push_back(kind.front());
        if (kind.back().number != kind.front().number) picked.push_back(kind.back());
    }
    return picked;
}

struct ClaimKill {
    Claim claim;
    KillPlan plan;
    bool paid = false;  // killed after the claim's frame: the payment must be there
    std::string moment;
};

std::vector<ClaimKill> claimKills(const std::vector<Claim>& claims) {
    std::vector<ClaimKill> kills;
    for (const Claim& c : claimsToKill(claims)) {
        for (long long change = c.changesBefore + 1; change <= c.changesAfter; ++change)
            kills.push_back({c, {change, 0, 0}, false, "before file change " + std::to_string(change)});
        for (const int frames : {0, c.stepFrames / 2, c.stepFrames - 1})
            kills.push_back({c, {0, c.number, frames}, true, std::to_string(frames) + " frames after it"});
    }
    return kills;
}

// What is wrong with the game started again after a kill around a claim, or nothing.
std::optional<std::string> judgeClaimKill(const std::string& self, const ClaimKill& k,
                                          const std::vector<std::string>& reference, const fs::path& dir) {
    const Play killed = runPlay(self, dir, k.plan);
    if (!killed.killed)
        return "the play was not killed: " + (killed.lines.empty() ? "no output" : killed.lines.back());
    if (auto problem = judge(killed, reference, dir)) return problem;
    const Play resumed = runChild(self, {"resume", dir.string()});
    long long level = 0, gold = 0;
    if (resumed.exitCode != 0 || resumed.lines.empty() ||
        std::sscanf(resumed.lines.back().c_str(), "AT level=%lld gold=%lld", &level, &gold) != 2)
        return "the game does not start again: " +
               (resumed.lines.empty() ? "no output" : resumed.lines.back());
    const Claim& c = k.claim;
    const bool paidOnce = level == c.level + 1 && gold == c.goldAfter;
    const bool notPaid = level == c.level && gold == c.goldBefore;
    if (paidOnce || (notPaid && !k.paid)) return std::nullopt;
    return "started again, the game is on level " + std::to_string(level) + " with " + std::to_string(gold) +
           " gold" +
           (level == c.level && gold == c.goldAfter ? ": the won level, paid, would pay again" : "") +
           "; expected level " + std::to_string(c.level + 1) + " with " + std::to_string(c.goldAfter) +
           (k.paid ? "" : " or level " + std::to_string(c.level) + " with " + std::to_string(c.goldBefore));
}

// Kills around the chosen claims of the reference, jobs at a time; the number of wrong outcomes (each
// printed), or -1 when the reference has no claim of a kind.
int killAroundClaims(const std::string& self, const Play& reference, const fs::path& work, int jobs) {
    const std::vector<Claim> claims = claimsOf(reference.lines);
    const std::vector<Claim> picked = claimsToKill(claims);
    const auto wheelClaims =
        std::count_if(picked.begin(), picked.end(), [](const Claim& c) { return c.wheel; });
    if (wheelClaims == 0 || wheelClaims == static_cast<long>(picked.size())) {
        std::printf("kill test: the play has no %s victory claim to kill around\n",
                    wheelClaims == 0 ? "wheel" : "plain");
        return -1;
    }
    const std::vector<ClaimKill> kills = claimKills(claims);
    std::mutex lock;
    std::atomic<size_t> next{0};
    std::atomic<int> failures{0};
    auto worker = [&] {
        for (size_t i; (i = next++) < kills.size();) {
            const ClaimKill& k = kills[i];
            const fs::path dir = work / ("claim-" + std::to_string(i));
            fs::remove_all(dir);
            fs::create_directories(dir);
            const auto problem = judgeClaimKill(self, k, reference.lines, dir);
            if (!problem) {
                fs::remove_all(dir);
                continue;
            }
            std::lock_guard<std::mutex> hold(lock);
            ++failures;
            std::printf("kill test: a kill %s of claim %d (level %d, %s) went wrong, kept in %s: %s\n",
                        k.moment.c_str(), k.claim.number, k.claim.level, k.claim.wheel ? "wheel" : "plain",
                        dir.c_str(), problem->c_str());
        }
    };
    std::vector<std::thread> threads;
    for (int j = 0; j < jobs; ++j) threads.emplace_back(worker);
    for (std::thread& t : threads) t.join();
    std::string which;
    for (const Claim& c : picked)
        which += (which.empty() ? "" : ", ") + std::to_string(c.number) + (c.wheel ? " (wheel)" : " (plain)");
    std::printf("kill test: %zu kills around victory claims %s of %zu, %d wrong\n", kills.size(),
                which.c_str(), claims.size(), failures.load());
    return failures;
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
    const Play reference = runPlay(self, referenceDir, KillPlan{});
    if (reference.exitCode != 0 || reference.lines.empty() || reference.lines.back().rfind("DONE ", 0) != 0) {
        std::printf("kill test: the play does not run to its end (exit %d): %s\n", reference.exitCode,
                    reference.lines.empty() ? "no output" : reference.lines.back().substr(0, 300).c_str());
        return 1;
    }
    const int64_t changes = std::stoll(reference.lines.back().substr(5));
    const size_t reports =
        static_cast<size_t>(std::count_if(reference.lines.begin(), reference.lines.end(),
                                          [](const std::string& l) { return l.rfind("R ", 0) == 0; }));
    const double playSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("kill test: the play reports %zu times, changes the store's files %lld times, takes %.1f s\n",
                reports, static_cast<long long>(changes), playSeconds);
    if (killAroundClaims(self, reference, work, options.jobs) != 0) return 1;
    if (killAroundSales(self, work, options.jobs) != 0) return 1;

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
            const Play killed = runPlay(self, dir, {killBefore, 0, 0}, killAfter);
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
    if ((argc == 4 || argc == 6) && std::strcmp(argv[1], "play") == 0)
        return play(argv[2], {std::stoll(argv[3]), argc == 6 ? std::stoi(argv[4]) : 0,
                              argc == 6 ? std::stoi(argv[5]) : 0});
    if (argc == 4 && std::strcmp(argv[1], "play-sales") == 0)
        return play(argv[2], {std::stoll(argv[3]), 0, 0}, true);
    if (argc == 3 && std::strcmp(argv[1], "resume") == 0) return resume(argv[2]);
    const auto options = parse(argc, argv);
    if (!options) {
        std::fprintf(stderr, "usage: kill_test [--kills N] [--jobs J] [--seed S] [--work DIR]\n");
        return 2;
    }
    return test(self, *options);
}
