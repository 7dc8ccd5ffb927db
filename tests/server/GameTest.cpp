// Headless games against `mergearmy serve`, as a deployment that names our server plays them: the game
// fetches its variant's settings with its install id, and every event of its files reaches the server's
// store once, across a restart in the script and a later start, whatever was sent twice on the way.
#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ServerProcess.h"
#include "TempDir.h"
#include "platform/store/PrefStore.h"
#include "server/SqliteStorage.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

constexpr const char* writeKey = "write-key-of-the-game-tests-0123456789";
constexpr const char* operatorToken = "operator-token-of-the-game-tests-abcdef";

// Every install falls in "three" (the control weighs nothing), whose formations are the third family.
const char* const experiments = R"({"base": {"intfreq": 45},
  "experiments": [{"name": "formations", "start": "2020-01-01T00:00:00Z", "stop": "2099-01-01T00:00:00Z",
                   "variants": [{"name": "control", "weight": 0, "settings": {}},
                                {"name": "three", "weight": 1, "settings": {"levelvariant": 3}}]}]})";

std::string readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<Json> lines(const std::string& text) {
    std::vector<Json> parsed;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) parsed.push_back(Json::parse(line));
    return parsed;
}

struct GameRun {
    int code = -1;
    std::vector<Json> states;
    std::string out, err;
};

class GameTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::ofstream(dir_ / "experiments.json") << experiments;
        server_ = std::make_unique<ServerProcess>(
            MERGEARMY_BINARY,
            std::vector<std::string>{"--data", (dir_ / "server").string(), "--port", "0", "--experiments",
                                     (dir_ / "experiments.json").string()},
            writeKey, operatorToken, dir_ / "server.log");
        const int port = server_->start();
        const std::string base = "http://127.0.0.1:" + std::to_string(port);
        Json deployment = Json::parse(readText(MERGEARMY_SHIPPED_DEPLOYMENT));
        deployment["remote_config_url"] = base + "/v1/config";
        deployment["collector_url"] = base + "/v1/collect";
        deployment["live_ops_server"] = true;
        deployment["collector_write_key"] = writeKey;
        std::ofstream(dir_ / "deployment.json") << deployment.dump(2);
        port_ = port;
    }

    GameRun play(const std::string& script) {
        std::ofstream(dir_ / "game.script") << script;
        const fs::path out = dir_ / "game.out", err = dir_ / "game.err";
        // The paths are the test's own temporary folder: no quote in them.
        const std::string command =
            std::string("'") + MERGEARMY_BINARY + "' --headless --data-dir '" + data_.string() +
            "' --deployment '" + (dir_ / "deployment.json").string() + "' --script '" +
            (dir_ / "game.script").string() + "' > '" + out.string() + "' 2> '" + err.string() + "'";
        GameRun run;
        const int status = std::system(command.c_str());
        run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.out = readText(out);
        run.err = readText(err);
        run.states = lines(run.out);
        return run;
    }

    // The server's rows of each stream, as {event, params} in the order of the files.
    std::map<std::string, std::vector<Json>> stored(std::set<std::string>* installs) {
        SqliteStorage storage(dir_ / "server" / "server.sqlite");
        std::map<std::string, std::vector<Json>> streams;
        storage.forEachEvent({}, [&](const EventRow& row) {
            installs->insert(row.install);
            streams[row.stream].push_back({{"event", row.name}, {"params", Json::parse(row.params)}});
        });
        return streams;
    }

    // The game's own files, read the same way.
    std::map<std::string, std::vector<Json>> written() const {
        std::map<std::string, std::vector<Json>> streams;
        for (const char* stream : {"analytics", "appevents", "attribution"}) {
            const fs::path file = data_ / "events" / (std::string(stream) + ".jsonl");
            if (!fs::exists(file)) continue;
            for (const Json& line : lines(readText(file)))
                streams[stream].push_back({{"event", line["event"]}, {"params", line["params"]}});
        }
        return streams;
    }

    std::string storedInstallId() const {
        std::string problem;
        std::unique_ptr<PrefStore> store = PrefStore::open(data_ / "prefs.db", &problem);
        return store ? store->getString("installId") : "(" + problem + ")";
    }

    httplib::Result dashboard() const {
        httplib::Client client("127.0.0.1", port_);
        client.set_read_timeout(30, 0);
        return client.Get("/", {{"Authorization", std::string("Bearer ") + operatorToken}});
    }

    TempDir dir_{"mergearmy-game-server"};
    const fs::path data_ = dir_ / "game";
    std::unique_ptr<ServerProcess> server_;
    int port_ = 0;
};

TEST_F(GameTest, ThePlayerGetsItsVariantAndEveryEventReachesTheServerOnceAcrossRestarts) {
    // A restart drops the sender as a kill would, perhaps with a batch in flight that the server took: the
    // next session sends that range again.
    const GameRun first = play(
        "wait 5\nstate\nwait 20\nrestart\nwait 5\nstate\ndeliver 60\nrestart\nwait 21\ndeliver 60\nstate\n");
    ASSERT_EQ(first.code, 0) << first.err;
    ASSERT_EQ(first.states.size(), 3u);
    for (const Json& state : first.states) {
        EXPECT_EQ(state["remote"]["levelvariant"], 3) << "the variant's setting";
        EXPECT_EQ(state["remote"]["intfreq"], 45) << "the base setting";
        EXPECT_EQ(state["prefs"]["installId"], "<install id>") << "random, so not shown";
    }
    const std::string id = storedInstallId();
    ASSERT_EQ(id.size(), 32u) << id;
    for (const std::string& output : {first.out, first.err, readText(dir_ / "server.log")}) {
        EXPECT_EQ(output.find(writeKey), std::string::npos) << "the write key is never shown";
        EXPECT_EQ(output.find(operatorToken), std::string::npos);
    }

    // A later start of the same install sends nothing twice and keeps its id.
    const GameRun second = play("wait 2\ndeliver 60\n");
    ASSERT_EQ(second.code, 0) << second.err;
    EXPECT_EQ(storedInstallId(), id);

    std::set<std::string> installs;
    const auto rows = stored(&installs);
    EXPECT_EQ(installs, std::set<std::string>{id});
    const auto files = written();
    ASSERT_GE(files.at("analytics").size(), 2u);
    ASSERT_GE(files.at("appevents").size(), 4u) << "an app_activated a start";
    EXPECT_EQ(rows, files);

    // The config fetch named the install: the dashboard counts it as served its variant.
    const httplib::Result page = dashboard();
    ASSERT_TRUE(page);
    ASSERT_EQ(page->status, 200);
    EXPECT_NE(page->body.find("formations"), std::string::npos);
    EXPECT_NE(page->body.find("three"), std::string::npos);
}

// A batch the server can't square with what it stored for the install (here: a range posted beforehand in
// its name, ending inside the game's first line) is refused with 409. The game passes it over with one line
// and goes on; retrying would hold the stream up for good.
TEST_F(GameTest, ARangeTheServerRefusesAsConflictingIsPassedOverAndTheRestArrives) {
    const std::string id = "00112233445566778899aabbccddeeff";
    {
        fs::create_directories(data_);
        std::string problem;
        std::unique_ptr<PrefStore> store = PrefStore::open(data_ / "prefs.db", &problem);
        ASSERT_TRUE(store) << problem;
        ASSERT_TRUE(store->setString("installId", id));
    }
    httplib::Client client("127.0.0.1", port_);
    const Json squatter = {{"stream", "analytics"},
                           {"from", 0},
                           {"to", 100},
                           {"install", id},
                           {"write_key", writeKey},
                           {"events", {{{"event", "squatter"}}}}};
    const httplib::Result posted = client.Post("/v1/collect", squatter.dump(), "application/json");
    ASSERT_TRUE(posted);
    ASSERT_EQ(posted->status, 200) << posted->body;

    const GameRun run = play("wait 5\ndeliver 60\nwait 40\ndeliver 60\n");
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.err.find("of the stream analytics lie (HTTP 409) and will never take them; passed over"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(storedInstallId(), id);

    std::set<std::string> installs;
    auto rows = stored(&installs);
    auto files = written();
    EXPECT_EQ(rows.at("appevents"), files.at("appevents"));
    // The squatter's event, then the game's after the refused first batch.
    ASSERT_GE(files.at("analytics").size(), 2u);
    std::vector<Json> expected = {{{"event", "squatter"}, {"params", Json::object()}}};
    expected.insert(expected.end(), files.at("analytics").begin() + 1, files.at("analytics").end());
    EXPECT_EQ(rows.at("analytics"), expected);
}

}  // namespace
