// The balance lab against `mergearmy serve`: every run is an install of its own that takes its variant
// from the server's experiment and delivers its events before it ends, so a simulated experiment fills the
// server's store; and `lab tune --experiment` writes an entry the server's experiments file takes.
#include <gtest/gtest.h>

#include <algorithm>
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
#include "server/ExperimentFile.h"
#include "server/SqliteStorage.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

constexpr const char* labWriteKey = "write-key-of-the-lab-server-tests-0123456789";
constexpr const char* labOperatorToken = "operator-token-of-the-lab-server-tests-abcdef";

const char* const halves = R"({"base": {},
  "experiments": [{"name": "tables", "start": "2020-01-01T00:00:00Z", "stop": "2099-01-01T00:00:00Z",
                   "variants": [{"name": "one", "weight": 1, "settings": {"levelvariant": 1}},
                                {"name": "two", "weight": 1, "settings": {"levelvariant": 2}}]}]})";

std::string fileText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct LabRun {
    int code = -1;
    std::string err;
};

// `mergearmy lab ARGS` with the test's folder for its output; the paths hold no quote.
LabRun runLab(const std::string& args, const fs::path& dir) {
    const fs::path err = dir / "lab.err";
    const std::string command =
        std::string("'") + MERGEARMY_BINARY + "' lab " + args + " > /dev/null 2> '" + err.string() + "'";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, fileText(err)};
}

// Each run's fights in order, as the level events of the analytics stream name them.
std::multiset<std::vector<std::string>> fightsByRun(const fs::path& csv) {
    std::map<std::string, std::vector<std::string>> runs;
    std::istringstream lines(fileText(csv));
    std::string line;
    std::getline(lines, line);  // the header
    while (std::getline(lines, line)) {
        std::vector<std::string> cells;
        std::istringstream row(line);
        for (std::string cell; std::getline(row, cell, ',');) cells.push_back(cell);
        const std::string event = (cells.at(4) == "win" ? "finished_level_" : "failed_level_") + cells.at(3);
        runs[cells.at(1)].push_back(event);
    }
    std::multiset<std::vector<std::string>> fights;
    for (auto& [seed, events] : runs) fights.insert(events);
    return fights;
}

bool isLevelEvent(const std::string& name) {
    return name.rfind("finished_level_", 0) == 0 || name.rfind("failed_level_", 0) == 0;
}

TEST(LabServerTest, EachRunIsAnInstallOfTheExperimentAndItsEventsAreStoredOnce) {
    TempDir dir("mergearmy-lab-server");
    std::ofstream(dir / "experiments.json") << halves;
    ServerProcess server(MERGEARMY_BINARY,
                         {"--data", (dir / "server").string(), "--port", "0", "--experiments",
                          (dir / "experiments.json").string()},
                         labWriteKey, labOperatorToken, dir / "server.log");
    const int port = server.start();

    // The ids are random, so each install falls in either half by chance: 40 runs (a second's play) leave
    // a half empty about once in 300 billion.
    constexpr int installs = 40;
    const LabRun lab = runLab("--server http://127.0.0.1:" + std::to_string(port) + " --write-key " +
                                  labWriteKey + " --levels 1-3 --seeds " + std::to_string(installs) +
                                  " --jobs 4 --out '" + (dir / "out").string() + "'",
                              dir.path());
    ASSERT_EQ(lab.code, 0) << lab.err;
    for (const std::string& output :
         {lab.err, fileText(dir / "out" / "sweep.json"), fileText(dir / "server.log")})
        EXPECT_EQ(output.find(labWriteKey), std::string::npos) << "the write key is never shown";

    SqliteStorage storage(dir / "server" / "server.sqlite");
    std::map<std::string, std::string> variantOf;
    for (const Exposure& exposure : storage.exposures("tables"))
        variantOf[exposure.install] = exposure.variant;
    ASSERT_EQ(variantOf.size(), static_cast<size_t>(installs)) << "each run is an install of its own";
    std::map<std::string, int> perVariant;
    for (const auto& [install, variant] : variantOf) ++perVariant[variant];
    EXPECT_GT(perVariant["one"], 0);
    EXPECT_GT(perVariant["two"], 0);

    // Every stream of an install is stored as ranges laid end to end from its start, each event once.
    std::map<std::pair<std::string, std::string>, std::vector<EventRow>> streams;
    storage.forEachEvent({}, [&](const EventRow& row) { streams[{row.install, row.stream}].push_back(row); });
    std::map<std::string, std::vector<std::string>> levelEvents;
    for (const auto& [key, rows] : streams) {
        EXPECT_TRUE(variantOf.count(key.first)) << key.first << " was never served a variant";
        uint64_t reached = 0;  // where the ranges so far end
        uint64_t rangeFrom = 0;
        int64_t nextSeq = 0;
        for (const EventRow& row : rows) {
            if (row.seq == 0) {
                ASSERT_EQ(row.from, reached) << key.first << " " << key.second << ": a gap or an overlap";
                rangeFrom = row.from;
                reached = row.to;
                nextSeq = 0;
            }
            ASSERT_EQ(row.from, rangeFrom) << key.first << " " << key.second;
            ASSERT_EQ(row.seq, nextSeq++) << key.first << " " << key.second << ": an event twice or missing";
            if (key.second == "analytics" && isLevelEvent(row.name))
                levelEvents[key.first].push_back(row.name);
        }
    }
    // The level events of the installs are the fights of the runs, none lost and none doubled.
    std::multiset<std::vector<std::string>> stored;
    for (const auto& [install, events] : levelEvents) stored.insert(events);
    EXPECT_EQ(stored, fightsByRun(dir / "out" / "lab.csv"));
}

// The best of a tune against the defaults, as an experiment of the server: the file it is put in reads.
TEST(LabServerTest, ATunesExperimentEntryIsOneTheServersExperimentsFileTakes) {
    TempDir dir("mergearmy-lab-tune-experiment");
    const LabRun tune = runLab(
        "tune --levels 1-1 --seeds 1 --set levelvariant=2 --target 'firstwin(1)>=0.9' "
        "--experiment tuned-tables --jobs 2 --out '" +
            (dir / "out").string() + "'",
        dir.path());
    ASSERT_EQ(tune.code, 0) << tune.err;
    EXPECT_NE(tune.err.find("experiment.json"), std::string::npos) << tune.err;
    const Json entry = Json::parse(fileText(dir / "out" / "experiment.json"));
    EXPECT_EQ(entry.at("name"), "tuned-tables");
    ASSERT_EQ(entry.at("variants").size(), 2u);
    EXPECT_EQ(entry["variants"][0]["name"], "defaults");
    EXPECT_EQ(entry["variants"][0]["settings"], (Json{{"levelvariant", 1}})) << "the game's own table";
    const Json best = Json::parse(fileText(dir / "out" / "best-remote.json"));
    EXPECT_EQ(entry["variants"][1]["settings"], best);

    std::string problem;
    const Json file = {{"base", Json::object()}, {"experiments", {entry}}};
    auto read = ExperimentFile::parse(file.dump(), &problem);
    ASSERT_TRUE(read) << problem;
}

}  // namespace
