// The remote settings an install fetches: the base settings and its variant of each running experiment.
#include "ServerFixture.h"
#include "server/Assignment.h"
#include "server/ExperimentFile.h"

namespace {

using Json = nlohmann::json;

const char* const oneExperiment = R"({"base": {"intfreq": 60, "rocketon": 1},
  "experiments": [{"name": "intervals", "start": "2026-12-01T00:00:00Z", "stop": "2027-02-01T00:00:00Z",
                   "variants": [{"name": "control", "weight": 1, "settings": {}},
                                {"name": "short", "weight": 1, "settings": {"intfreq": 30}}]}]})";

// The first install id of the form PREFIX-N that falls in the variant.
std::string installIn(const std::string& variant, const std::string& prefix = "install") {
    std::string problem;
    const auto set = ExperimentFile::parse(oneExperiment, &problem);
    for (int i = 0;; ++i) {
        const std::string id = prefix + "-" + std::to_string(i);
        if (Assignment::variantOf(set->experiments[0], id)->name == variant) return id;
    }
}

class ConfigTest : public ServerFixture {
  protected:
    Json fetch(const std::string& install) {
        const auto answer = client().Get("/v1/config?install=" + install);
        EXPECT_TRUE(answer);
        EXPECT_EQ(answer->status, 200);
        return Json::parse(answer->body);
    }
};

TEST_P(ConfigTest, WithoutExperimentsEveryInstallReadsTheBaseSettings) {
    const auto answer = client().Get("/v1/config?install=anyone");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->body, "{\"intfreq\":60}\n");
    EXPECT_EQ(answer->get_header_value("Cache-Control"), "no-store");
    EXPECT_EQ(client().Get("/v1/config")->status, 400);
    EXPECT_EQ(client().Get("/v1/config?install=a%22b")->status, 400);
}

TEST_P(ConfigTest, AnInstallReadsItsVariantAndKeepsItAcrossFetchesAndServers) {
    writeExperiments(oneExperiment);
    const std::string control = installIn("control"), shortOne = installIn("short");
    RunningServer second(
        *storage_, experiments_, [this] { return now_.load(); }, nullptr);
    for (int fetchNumber = 0; fetchNumber < 2; ++fetchNumber) {
        EXPECT_EQ(fetch(control), Json::parse(R"({"intfreq": 60, "rocketon": 1})"));
        EXPECT_EQ(fetch(shortOne), Json::parse(R"({"intfreq": 30, "rocketon": 1})"));
        now_ += 3600;
    }
    const auto fromSecond = httplib::Client("127.0.0.1", second.port()).Get("/v1/config?install=" + shortOne);
    EXPECT_EQ(Json::parse(fromSecond->body)["intfreq"], 30);
    // Each install was served once as far as the dashboard is concerned: at its first fetch.
    const std::vector<Exposure> exposures = storage_->exposures("intervals");
    ASSERT_EQ(exposures.size(), 2u);
    for (const Exposure& e : exposures) {
        EXPECT_EQ(e.variant, e.install == control ? "control" : "short");
        EXPECT_EQ(e.firstAt, 1798761600);
    }
}

TEST_P(ConfigTest, AnExperimentOnlyActsBetweenItsStartAndStop) {
    writeExperiments(oneExperiment);
    const std::string shortOne = installIn("short");
    for (const int64_t at : {int64_t{1796083200} - 1, int64_t{1801440000}}) {  // before start, at stop
        now_ = at;
        EXPECT_EQ(fetch(shortOne)["intfreq"], 60);
    }
    EXPECT_TRUE(storage_->exposures("intervals").empty());
}

TEST_P(ConfigTest, AnEditedFileActsWithoutARestartAndABrokenOneKeepsTheLastGood) {
    writeExperiments(oneExperiment);
    const std::string shortOne = installIn("short");
    EXPECT_EQ(fetch(shortOne)["intfreq"], 30);
    std::string edited = oneExperiment;
    edited.replace(edited.find("\"intfreq\": 30"), 13, "\"intfreq\": 45");
    writeExperiments(edited);
    EXPECT_EQ(fetch(shortOne)["intfreq"], 45);
    writeExperiments("{\"base\": {\"intfreq\": \"sixty\"}}");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(fetch(shortOne)["intfreq"], 45);
    int lines = 0;
    for (const std::string& line : log())
        if (line.find("keeping the experiments in force") != std::string::npos) {
            ++lines;
            EXPECT_NE(line.find("base.intfreq is not a finite number"), std::string::npos) << line;
        }
    EXPECT_EQ(lines, 1);
}

INSTANTIATE_TEST_SUITE_P(Databases, ConfigTest, testing::Values(Backend::Sqlite, Backend::Postgres),
                         backendName);

}  // namespace
