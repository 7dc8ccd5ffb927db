#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "TempDir.h"
#include "app/App.h"
#include "platform/engine/Log.h"
#include "platform/store/PrefStore.h"

namespace fs = std::filesystem;

namespace {

struct SessionRun {
    int code;
    std::string out, err;
};

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Sessions recorded headless (the window's own recording is the Xvfb test's): the script a recording
// writes must replay on a fresh data dir to the very same state lines.
class SessionRecordTest : public ::testing::Test {
  protected:
    void SetUp() override { Log::setEcho(false); }
    void TearDown() override { Log::setEcho(true); }

    fs::path path(const std::string& name) const { return temp_ / name; }

    SessionRun run(const std::vector<std::string>& args) const {
        std::istringstream in;
        std::ostringstream out, err;
        int code = App::run(args, in, out, err);
        return {code, out.str(), err.str()};
    }

    SessionRun headless(const std::string& dataDir, const std::string& script,
                        std::vector<std::string> extra = {}) const {
        std::ofstream(path(dataDir + ".script"), std::ios::binary) << script;
        std::vector<std::string> args = {"--headless", "--data-dir", path(dataDir).string(), "--script",
                                         path(dataDir + ".script").string()};
        args.insert(args.end(), extra.begin(), extra.end());
        return run(args);
    }

    TempDir temp_{"mergearmy-record"};
};

TEST_F(SessionRecordTest, ARecordedSessionReplaysOnAFreshDataDirToTheSameStates) {
    // A save from an earlier run and an answer of the remote server, which the replay must bring along.
    ASSERT_EQ(headless("session", "pref set gold int 500\nremote levelvariant 2\nframes 1\n").code, 0);

    // Purchases, a drag whose release lands elsewhere than the last move, store and clock edits, a restart
    // and a fight, on a seed and screen of their own.
    SessionRun session =
        headless("session",
                 "wait 4.5\n"
                 "press meleeButtonGold\n"
                 "press fireButtonGold\n"
                 "state\n"
                 "down 540 1500\n"
                 "move 600 1450\n"
                 "up 700 1400\n"
                 "pref set note str \"  two  words \"\n"
                 "clock +3600\n"
                 "ads fill 0.5\n"
                 "restart\n"
                 "wait 4.5\n"
                 "press startFightButton\n"
                 "wait 5\n"
                 "state\n",
                 {"--seed", "7", "--screen", "1080x2160", "--record", path("r.script").string()});
    ASSERT_EQ(session.code, 0) << session.err;
    std::string recording = readFile(path("r.script"));
    for (const char* line :
         {"seed 7\n", "screen 1080x2160\n", "pref set gold int 500\n", "remote levelvariant 2",
          "up 700 1400\n", "clock +3600\n", "restart\n", "state\n"})
        EXPECT_NE(recording.find(line), std::string::npos) << line << "\n" << recording;
    EXPECT_NE(recording.find("frames 270\n"), std::string::npos) << "idle frames are not run together";

    SessionRun replay = headless("replay", recording);
    ASSERT_EQ(replay.code, 0) << replay.err;
    EXPECT_EQ(replay.out, session.out);
    EXPECT_NE(session.out.find("\"fightStarted\":true"), std::string::npos) << "the session never fought";
}

TEST_F(SessionRecordTest, AStoreThatNoScriptLineCanHoldIsRefusedAndKept) {
    fs::create_directories(path("data"));
    std::string error;
    {
        auto store = PrefStore::open(path("data") / "prefs.db", &error);
        ASSERT_TRUE(store) << error;
        store->setString("note", "two\nlines");
    }
    SessionRun r = headless("data", "frames 1\n", {"--record", path("r.script").string()});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("cannot record: the stored key 'note'"), std::string::npos) << r.err;
    auto store = PrefStore::open(path("data") / "prefs.db", &error);
    ASSERT_TRUE(store) << error;
    EXPECT_EQ(store->getString("note"), "two\nlines");
}

// What the local remote server answers goes into the recording; an answer nested too deep to write out
// is left out (as a fetch would refuse it), and a key with a control byte is named escaped.
TEST_F(SessionRecordTest, ARemoteServerFileBeyondTheBoundsNeitherCrashesNorFloodsTheLine) {
    fs::create_directories(path("deep"));
    std::ofstream(path("deep") / "remote-server.json", std::ios::binary)
        << "{\"a\": " << std::string(100'000, '[') << std::string(100'000, ']') << "}";
    SessionRun deep = headless("deep", "frames 1\n", {"--record", path("deep.script").string()});
    EXPECT_EQ(deep.code, 0) << deep.err;

    fs::create_directories(path("odd"));
    std::ofstream(path("odd") / "remote-server.json", std::ios::binary)
        << "{\"two\\nlines" << std::string(10'000, 'k') << "\": 1}";
    SessionRun odd = headless("odd", "frames 1\n", {"--record", path("odd.script").string()});
    EXPECT_EQ(odd.code, 1);
    EXPECT_NE(odd.err.find("the remote server's key 'two\\x0alines"), std::string::npos) << odd.err;
    EXPECT_LT(odd.err.size(), 400u);
}

TEST_F(SessionRecordTest, ARecordingThatCanNotBeWrittenStopsTheRunBeforeTheDataDir) {
    SessionRun r = headless("data", "frames 1\n", {"--record", path("no/such/folder/r.script").string()});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("cannot write the recording"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(path("data")));
}

TEST_F(SessionRecordTest, AScriptThatSetsItsSeedRunsOnIt) {
    SessionRun a = headless("a", "seed 9\nwait 4.5\nstate\n");
    SessionRun b = headless("b", "wait 4.5\nstate\n", {"--seed", "9"});
    ASSERT_EQ(a.code, 0) << a.err;
    EXPECT_EQ(a.out, b.out);
}

}  // namespace
