/*
 * Runs the whole program in-process through App::run, with command-line arguments and string
 * streams in place of the console, and judges it by exit code, output, error text and the files
 * left behind. Most tests go through runScript, which writes a script file and starts a headless
 * run on a data dir below the test's own temporary folder; states() then reads the printed JSON
 * lines. The parameterized refusals run each bad input twice, on a used data dir and on one that
 * does not exist. Across the tests, 0 is a clean run, 1 a refused environment or settings file, 2
 * a bad command line or script, and 3 an expect or deliver that failed.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "ScopedEnv.h"
#include "TempDir.h"
#include "app/App.h"
#include "content/ContentLibrary.h"
#include "platform/engine/Log.h"

namespace fs = std::filesystem;

namespace {

struct RunResult {
    int code;
    std::string out, err;
    std::vector<nlohmann::json> states() const {
        std::vector<nlohmann::json> lines;
        std::istringstream in(out);
        // Each output line must be a JSON document of its own; parse throws on anything else,
        // which fails the test.
        for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
        return lines;
    }
};

// Each test runs on folders of its own; console echo is off so the test output stays readable.
class AppRunTest : public ::testing::Test {
  protected:
    void SetUp() override { Log::setEcho(false); }
    // The echo switch is global to the process, so it is put back for whatever test runs next.
    void TearDown() override { Log::setEcho(true); }

    fs::path path(const std::string& name) const { return root_ / name; }

    fs::path writeFile(const std::string& name, const std::string& text) const {
        // The temporary stream is destroyed at the end of this statement, so the file is flushed
        // and closed before its path is handed to a run. Missing parent folders are not created: a
        // name such as "data/prefs.db" needs its folder made first.
        std::ofstream(path(name), std::ios::binary) << text;
        return path(name);
    }

    RunResult run(std::vector<std::string> args, const std::string& input = "") const {
        std::istringstream in(input);
        std::ostringstream out, err;
        int code = App::run(args, in, out, err);
        return {code, out.str(), err.str()};
    }

    RunResult runScript(const std::string& script, const std::string& dataDir = "data",
                        std::vector<std::string> extra = {}) const {
        // Each call overwrites the same run.script, which is fine because a run has ended before
        // the next one is written. The extra arguments go last, after the script.
        std::vector<std::string> args = {"--headless", "--data-dir", path(dataDir).string(), "--script",
                                         writeFile("run.script", script).string()};
        args.insert(args.end(), extra.begin(), extra.end());
        return run(args);
    }

    // Every file below dir with its content, to see that a refused run changed nothing.
    static std::map<std::string, std::string> contents(const fs::path& dir) {
        std::map<std::string, std::string> files;
        if (!fs::exists(dir)) return files;
        for (const auto& entry : fs::recursive_directory_iterator(dir)) {
            std::ifstream in(entry.path(), std::ios::binary);
            std::stringstream text;
            // Folders are listed too, with empty text, so a newly created empty folder also shows
            // up as a difference.
            if (entry.is_regular_file()) text << in.rdbuf();
            files[fs::relative(entry.path(), dir).string()] = text.str();
        }
        return files;
    }

    TempDir temp_{"mergearmy-app"};
    // Must stay declared after temp_: members are initialized in declaration order, and this one
    // reads the folder's path from it.
    const fs::path root_ = temp_.path();
};

// A first level played through: loading, a fight with its shots and hits, the result, a restart.
const char* const busyScript = R"(
wait 4.5
state
down 540 960
move 600 1000
up
press startFightButton
wait 12
state
pref set name str Zed
remote intfreq 4
restart
frames 5
state
clock +3600
wait 5
state
)";

// The two runs get separate data dirs, so the second does not start from what the first one
// stored. The script has four state commands, hence four lines; index 1 is the one taken after the
// fight began, and checking it shows that the compared output covers a real fight and not an idle
// screen.
TEST_F(AppRunTest, SameSeedAndScriptGiveByteIdenticalStates) {
    RunResult first = runScript(busyScript, "first", {"--seed", "7"});
    RunResult second = runScript(busyScript, "second", {"--seed", "7"});
    ASSERT_EQ(first.code, 0) << first.err;
    ASSERT_EQ(second.code, 0) << second.err;
    ASSERT_EQ(first.states().size(), 4u);
    EXPECT_EQ(first.states()[1]["fightStarted"], true);
    EXPECT_FALSE(first.states()[1]["sounds"].empty());
    // Compares the raw text, not the parsed JSON, so a change in field order or number formatting
    // counts as well.
    EXPECT_EQ(first.out, second.out);
}

TEST_F(AppRunTest, StateHasTheCoreFieldsAndCountsFramesOfOneSixtieth) {
    RunResult r = runScript("frames 30\nstate\n", "data", {"--screen", "720x1280"});
    ASSERT_EQ(r.code, 0) << r.err;
    auto state = r.states().at(0);
    for (const char* field : {"t", "frame", "scene", "screen", "camera", "ui", "prefs", "remote", "log",
                              "sounds", "haptics", "urls"})
        EXPECT_TRUE(state.contains(field)) << field;
    EXPECT_EQ(state["frame"], 30);
    // 30 frames of 1/60 s make 0.5 s; the tolerance allows for rounding in the summed time.
    EXPECT_NEAR(state["t"].get<double>(), 0.5, 1e-6);
    EXPECT_EQ(state["screen"], (nlohmann::json{{"w", 720}, {"h", 1280}}));
}

// The checks sit in the script itself: a failed expect ends the run with code 3, so a code of 0
// means that all of them held. The key named gone is set and deleted before the restart, which
// leaves gold and name, the two that prefs.length counts. Waiting the same second again after the
// restart shows that the start scene leads on as it did the first time.
TEST_F(AppRunTest, RestartKeepsTheStoreAndStartsOverFromTheStartScene) {
    RunResult r = runScript(R"(
wait 1
expect scene == 1
pref set gold int 75
pref set name str Zed Army
pref set gone int 1
pref del gone
restart
expect frame == 0
expect scene == 0
expect prefs.gold == 75
expect prefs.name == Zed Army
expect prefs.length == 2
wait 1
expect scene == 1
)");
    // The output is shown as well, because a failed expect prints the state there.
    EXPECT_EQ(r.code, 0) << r.err << r.out;
}

TEST_F(AppRunTest, ScriptFromStandardInput) {
    // A script name of "-" makes the run read its commands from the input stream, which is run's
    // second argument.
    RunResult r =
        run({"--headless", "--data-dir", path("data").string(), "--script", "-"}, "frames 2\nstate\n");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.states().at(0)["frame"], 2);
}

TEST_F(AppRunTest, QuitEndsTheRunAndLaterLinesDoNotRun) {
    // The last line could not hold after a single frame, so it would give code 3 if it ran.
    RunResult r = runScript("frames 1\nquit\nexpect frame == 999\n");
    EXPECT_EQ(r.code, 0) << r.err;
}

// After three frames the strict comparison 3 > 3 is false. The script has no state command, so the
// one state in the output is the one printed by the failure.
TEST_F(AppRunTest, FailedExpectPrintsTheStateAndExitsThree) {
    RunResult r = runScript("frames 3\nexpect frame > 3\n");
    EXPECT_EQ(r.code, 3);
    ASSERT_EQ(r.states().size(), 1u);
    EXPECT_EQ(r.states()[0]["frame"], 3);
    EXPECT_NE(r.err.find("script line 2 (expect frame > 3)"), std::string::npos) << r.err;
}

TEST_F(AppRunTest, PressOfAMissingControlIsARuntimeErrorNamingTheLine) {
    // The line is well formed and fails only when it runs, after the first second has been played;
    // it still gives code 2, like a line that cannot be parsed.
    RunResult r = runScript("wait 1\npress noSuchButton\n");
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("script line 2 (press noSuchButton): no visible control named 'noSuchButton'"),
              std::string::npos)
        << r.err;
}

TEST_F(AppRunTest, RemoteWritesWhatTheLocalServerAnswers) {
    // The second intfreq replaces the first, so the file holds 5 and not 4. The number is stored
    // as a JSON number, and the title keeps its space as one text.
    RunResult r = runScript("remote intfreq 4\nremote title Big Army\nremote intfreq 5\n");
    ASSERT_EQ(r.code, 0) << r.err;
    std::ifstream in(path("data") / "remote-server.json");
    auto served = nlohmann::json::parse(in);
    EXPECT_EQ(served, (nlohmann::json{{"intfreq", 5}, {"title", "Big Army"}}));
}

// One refused command line. The message need only occur somewhere in the error text, and the
// script is written only when the flags contain "SCRIPT". A flag "LONGHOST:field" stands for a
// settings file made by deploymentWithLongHost with that field overlong.
struct Refusal {
    const char* name;
    // "DATA" stands for the data dir, "SCRIPT" for a script file, "BROKEN" for a broken JSON file, "FOLDER"
    // for a folder; in a flag or the script, "HUGE:c" for ten million of the character c (see expandHuge)
    std::vector<std::string> flags;
    std::string script;
    int code;
    const char* message;
};

class AppRefusesTest : public AppRunTest, public ::testing::WithParamInterface<Refusal> {};

// The huge inputs are made as a case runs: every test process builds all the cases' parameters, and CTest
// runs each case in a process of its own.
std::string expandHuge(const std::string& text) {
    const std::string marker = "HUGE:";
    const size_t at = text.find(marker);
    // Text without the marker, or with nothing after it to repeat, comes back unchanged. Otherwise
    // the first marker and the character behind it are replaced: "wait HUGE:9x" becomes "wait ",
    // ten million nines and "x".
    if (at == std::string::npos || at + marker.size() >= text.size()) return text;
    return text.substr(0, at) + std::string(10'000'000, text[at + marker.size()]) +
           text.substr(at + marker.size() + 1);
}

// The shipped deployment settings with a 20,000-character host in one address field.
fs::path deploymentWithLongHost(const fs::path& folder, const std::string& field) {
    std::ifstream in(ContentLibrary::defaultDir() / "deployment.json");
    nlohmann::json settings = nlohmann::json::parse(in);
    // With the scheme and the path this makes 7 + 20,000 + 2 = 20,009 characters, well over the
    // 8192 that the expected messages name. The other fields stay as shipped, so this one is the
    // only cause for a refusal.
    settings[field] = "http://" + std::string(20'000, 'a') + "/x";
    const fs::path file = folder / ("long-" + field + ".json");
    std::ofstream(file, std::ios::binary) << settings.dump();
    return file;
}

TEST_P(AppRefusesTest, WithOneLineAndLeavesTheDataDirUntouched) {
    // A data dir from an earlier run, to see that nothing in it changes.
    ASSERT_EQ(runScript("pref set gold int 75\nremote intfreq 4\n", "data").code, 0);
    writeFile("broken.json", "{ not json");
    auto before = contents(path("data"));
    // contents gives an empty map for a missing folder, and comparing two empty maps later would
    // prove nothing.
    ASSERT_FALSE(before.empty());

    const Refusal& refusal = GetParam();
    // Builds the arguments anew for each data dir, replacing the placeholders; a flag that is no
    // placeholder passes through expandHuge, which leaves ordinary text alone. substr(9) cuts off
    // "LONGHOST:", which is nine characters long.
    auto runOn = [&](const fs::path& dataDir) {
        std::vector<std::string> args;
        for (const std::string& flag : refusal.flags) {
            if (flag == "DATA")
                args.push_back(dataDir.string());
            else if (flag == "SCRIPT")
                args.push_back(writeFile("refused.script", expandHuge(refusal.script)).string());
            else if (flag == "BROKEN")
                args.push_back(path("broken.json").string());
            else if (flag.rfind("LONGHOST:", 0) == 0)
                args.push_back(deploymentWithLongHost(root_, flag.substr(9)).string());
            else if (flag == "FOLDER")
                args.push_back(root_.string());
            else
                args.push_back(expandHuge(flag));
        }
        return run(args);
    };
    RunResult r = runOn(path("data"));
    EXPECT_EQ(r.code, refusal.code) << r.err;
    // The error text is cut to 300 characters here so that a failing huge case does not flood the
    // test log.
    EXPECT_NE(r.err.find(refusal.message), std::string::npos) << r.err.substr(0, 300);
    EXPECT_LT(r.err.size(), 600u) << "a refusal is short, whatever the input";
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(contents(path("data")), before);

    // A data dir that does not exist yet is not even created.
    RunResult fresh = runOn(path("fresh"));
    EXPECT_EQ(fresh.code, refusal.code) << fresh.err;
    EXPECT_FALSE(fs::exists(path("fresh")));
}

// Several bad-flag cases use --headless without --script, yet expect the complaint about the flag,
// so that one has to be reported first. BadScriptLine begins with a valid pref set: the store can
// stay unchanged only if the whole script is checked before its first line runs. The script with a
// zero byte gives its length, 9 + 2 + 1 + 5 = 17, because a plain literal would end at that byte.
// Messages ending in a newline also pin where the error line stops. The names become part of the
// test names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    AppRefusals, AppRefusesTest,
    ::testing::Values(
        Refusal{
            "UnknownFlag", {"--headless", "--fast", "--data-dir", "DATA"}, "", 2, "unknown flag '--fast'"},
        Refusal{"ScreenZero",
                {"--headless", "--screen", "540x0", "--data-dir", "DATA"},
                "",
                2,
                "--screen wants WxH"},
        Refusal{"ScreenText",
                {"--headless", "--screen", "big", "--data-dir", "DATA"},
                "",
                2,
                "--screen wants WxH"},
        Refusal{"SeedText", {"--headless", "--seed", "abc", "--data-dir", "DATA"}, "", 2, "--seed wants"},
        Refusal{"HeadlessWithoutScript",
                {"--headless", "--data-dir", "DATA"},
                "",
                2,
                "--headless needs --script"},
        Refusal{"FlagWithoutValue",
                {"--headless", "--data-dir", "DATA", "--seed"},
                "",
                2,
                "--seed needs a value"},
        Refusal{"BadScriptLine",
                {"--headless", "--data-dir", "DATA", "--script", "SCRIPT"},
                "pref set gold int 1\nwait 1 2\n",
                2,
                "script line 2 (wait 1 2): extra argument '2'"},
        Refusal{"BadScriptLineShownOnceEscaped",
                {"--headless", "--data-dir", "DATA", "--script", "SCRIPT"},
                std::string("frames 1\nwa\0it 1\n", 17),
                2,
                "script line 2 (wa\\x00it 1): unknown command\n"},
        Refusal{"HugeScriptLine",
                {"--headless", "--data-dir", "DATA", "--script", "SCRIPT"},
                "wait HUGE:9x\n",
                2,
                "script line 1 (wait 9999"},
        Refusal{"HugeFlag", {"--headless", "HUGE:f", "--data-dir", "DATA"}, "", 2, "unknown flag 'ffff"},
        Refusal{"ScriptIsAFolder",
                {"--headless", "--data-dir", "DATA", "--script", "FOLDER"},
                "",
                2,
                "is not a regular file"},
        Refusal{"MissingScript",
                {"--headless", "--data-dir", "DATA", "--script", "/nonexistent/x.script"},
                "",
                2,
                "cannot read the script"},
        Refusal{"MissingDeployment",
                {"--headless", "--data-dir", "DATA", "--script", "SCRIPT", "--deployment",
                 "/nonexistent/deployment.json"},
                "frames 1\n",
                1,
                "deployment.json"},
        Refusal{"BrokenDeployment",
                {"--headless", "--data-dir", "DATA", "--script", "SCRIPT", "--deployment", "BROKEN"},
                "frames 1\n",
                1,
                "broken.json"},
        Refusal{"DeploymentWithAHugeRemoteConfigHost",
                {"--headless", "--data-dir", "DATA", "--script", "SCRIPT", "--deployment",
                 "LONGHOST:remote_config_url"},
                "frames 1\n",
                1,
                "field \"remote_config_url\" is longer than 8192 characters\n"},
        Refusal{"DeploymentWithAHugeCollectorHost",
                {"--headless", "--data-dir", "DATA", "--script", "SCRIPT", "--deployment",
                 "LONGHOST:collector_url"},
                "frames 1\n",
                1,
                "field \"collector_url\" is longer than 8192 characters\n"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(AppRunTest, NoDisplaySuggestsHeadlessAndCreatesNothing) {
    // Both variables have to be out of the way, or a developer's own desktop would give the run a
    // display to open its window on.
    ScopedEnv display("DISPLAY", nullptr), wayland("WAYLAND_DISPLAY", nullptr);
    // nullptr: no driver named, where SDL would otherwise settle on drawing offscreen, unseen.
    for (const char* driver : {static_cast<const char*>(nullptr), "x11"}) {
        SCOPED_TRACE(driver ? driver : "(SDL's choice)");
        ScopedEnv videoDriver("SDL_VIDEODRIVER", driver);
        RunResult r = run(
            {"--data-dir", path("fresh").string(), "--script", writeFile("w.script", "wait 1\n").string()});
        EXPECT_EQ(r.code, 1);
        // rfind with position 0 can match only at the start, so this checks the beginning of the
        // text.
        EXPECT_EQ(r.err.rfind("mergearmy: window: no display available (", 0), 0u) << r.err;
        const std::string hint = "); run with --headless\n";
        // Compares the end of the text. The hint is 23 characters long; the min keeps the start
        // position from wrapping below zero when the error is shorter, in which case the whole
        // text is compared.
        EXPECT_EQ(r.err.substr(r.err.size() - std::min(r.err.size(), hint.size())), hint) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_FALSE(fs::exists(path("fresh")));
    }
}

TEST_F(AppRunTest, OnlyAHeadlessScriptThatDrawsNeedsTheFonts) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "the web build's fonts are packed files: there is no fontconfig to take them away";
#endif
    // A fontconfig that knows no fonts at all.
    ScopedEnv fonts("FONTCONFIG_FILE", writeFile("nofonts.conf", "<fontconfig></fontconfig>\n").c_str());
    // A state needs no drawing, so this run must succeed without a single font; the shot in the
    // next run is what asks for one.
    RunResult plain = runScript("frames 5\nstate\n", "plain");
    EXPECT_EQ(plain.code, 0) << plain.err;
    EXPECT_EQ(plain.states().size(), 1u);

    RunResult drawing = runScript("frames 5\nshot " + path("frame.png").string() + "\n", "drawing");
    EXPECT_EQ(drawing.code, 1);
    EXPECT_NE(drawing.err.find("font \"DejaVu Sans\" not found"), std::string::npos) << drawing.err;
    EXPECT_FALSE(fs::exists(path("drawing"))) << "refused before the data dir is touched";
}

TEST_F(AppRunTest, HelpPrintsTheUsageAndEveryFlagAndExitsZero) {
    // The last form puts help behind another flag and its value, where it must still win. The
    // first list spells out its type so that the others can be plain braces.
    for (std::vector<std::string> args :
         {std::vector<std::string>{"--help"}, {"-h"}, {"--seed", "4", "-h"}}) {
        SCOPED_TRACE(args.back());
        RunResult r = run(args);
        EXPECT_EQ(r.code, 0);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out.rfind("usage: mergearmy [--headless]", 0), 0u) << r.out;
        for (const char* flag : {"--headless", "--script", "--data-dir", "--seed", "--screen", "--deployment",
                                 "--record", "--verbose", "-h, --help"})
            EXPECT_NE(r.out.find(std::string("\n  ") + flag), std::string::npos) << flag;
    }
}

// Frames at the ends of the documented range: very tall screens give shapes SDL's software rasterizer could
// not draw in one piece.
TEST_F(AppRunTest, ShotsAtTheEndsOfTheScreenRange) {
    for (const char* screen : {"3000x16384", "1x16384", "16384x1"}) {
        SCOPED_TRACE(screen);
        // Each size gets its own picture and data dir, so a file left by an earlier size cannot
        // pass for this one's.
        const fs::path shot = path(std::string("shot-") + screen + ".png");
        RunResult r = runScript("wait 5\nshot " + shot.string() + "\n", std::string("data-") + screen,
                                {"--screen", screen});
        EXPECT_EQ(r.code, 0) << r.err;
        // file_size throws when the picture is missing, and the lower bound rules out an empty or
        // barely started file.
        EXPECT_GT(fs::file_size(shot), 100u);
    }
}

unsigned modeOf(const fs::path& path) {
    struct stat info {};
    // The mask drops the file type and keeps the permission bits. A path that cannot be read gives
    // 0, which matches none of the expected modes, so a missing file fails the check too.
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// Other users of the machine can't read the player's data: the folders the game makes are the player's alone
// (0700), and so are its files (0600); a folder the user gave keeps its mode, the per-user folder is made
// the player's alone even when it exists.
TEST_F(AppRunTest, TheDataDirAndItsFilesAreThePlayersAlone) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "a browser's file system has no other users";
#endif
    // The script has to leave all three files checked below behind, as modeOf gives 0 for one that
    // was never written.
    const std::string script = "remote intfreq 5\nwait 6\npref set gold int 75\n";
    ASSERT_EQ(runScript(script, "made/for/data").code, 0);
    // The parents are checked as well: the run creates all three levels of the path, and each of
    // them has to be closed to others.
    for (const char* folder : {"made", "made/for", "made/for/data"})
        EXPECT_EQ(modeOf(path(folder)), 0700u) << folder;
    for (const char* file : {"prefs.db", "remote-config.json", "remote-server.json"})
        EXPECT_EQ(modeOf(path("made/for/data") / file), 0600u) << file;

    fs::create_directories(path("given"));
    // Owner all, group read and execute make 0750, a mode the program would not choose itself, so
    // finding it unchanged shows that the folder was left alone. The file made inside it must
    // still be 0600.
    fs::permissions(path("given"), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    ASSERT_EQ(runScript(script, "given").code, 0);
    EXPECT_EQ(modeOf(path("given")), 0750u);
    EXPECT_EQ(modeOf(path("given/prefs.db")), 0600u);

    // Without --data-dir the run uses the per-user folder, which this variable moves below the
    // test's own root.
    ScopedEnv dataHome("XDG_DATA_HOME", path("xdg").c_str());
    const fs::path userFolder = path("xdg/Zorvane/mergearmy");
    fs::create_directories(userFolder);
    // Starts at 0775, so the 0700 expected after the run can only come from the program tightening
    // it.
    fs::permissions(userFolder, fs::perms::owner_all | fs::perms::group_all | fs::perms::others_read |
                                    fs::perms::others_exec);
    RunResult r = run({"--headless", "--script", writeFile("user.script", script).string()});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(modeOf(userFolder), 0700u);
    EXPECT_EQ(modeOf(userFolder / "prefs.db"), 0600u);
}

TEST_F(AppRunTest, DataDirThatIsAFileIsRefused) {
    writeFile("plain", "not a folder");
    RunResult r = runScript("frames 1\n", "plain");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("is not a folder"), std::string::npos) << r.err;
}

TEST_F(AppRunTest, CorruptedStoreIsRefusedAndKept) {
    // writeFile makes no folders, so the data dir has to exist before the bad store is put into
    // it.
    fs::create_directories(path("data"));
    writeFile("data/prefs.db", "this is not a database, but somebody's file");
    auto before = contents(path("data"));
    RunResult r = runScript("frames 1\n");
    EXPECT_EQ(r.code, 1);
    EXPECT_FALSE(r.err.empty());
    // The refused file keeps every byte, and no other file appears beside it, such as a journal or
    // a replacement store.
    EXPECT_EQ(contents(path("data")), before);
}

}  // namespace

namespace {

// `deliver` waits for a collector; without one it must not pass for a delivery that never happened.
TEST_F(AppRunTest, DeliverWithoutACollectorFailsAndBadWaitsAreRefused) {
    // A wait of 1 is accepted, so the failure comes when the command runs and gives code 3, as a
    // failed expect does. The empty output shows that the state line after it was never reached,
    // and that this failure prints no state of its own.
    RunResult none = runScript("frames 2\ndeliver 1\nstate\n");
    EXPECT_EQ(none.code, 3);
    EXPECT_NE(none.err.find("deliver needs a collector, and the deployment settings name none"),
              std::string::npos)
        << none.err;
    EXPECT_EQ(none.out, "");
    // A missing number, 0, 601 and a word are all refused with code 2, as bad script lines; 0 and
    // 601 lie outside the waits the command takes.
    for (const char* bad : {"deliver\n", "deliver 0\n", "deliver 601\n", "deliver x\n"}) {
        RunResult refused = runScript(bad, "refused");
        EXPECT_EQ(refused.code, 2) << bad;
    }
}

}  // namespace
