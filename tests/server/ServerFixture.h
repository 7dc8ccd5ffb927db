#pragma once
// A live-ops server of a test's own, in this process, on a free loopback port, over SQLite in a temporary
// folder or over a fresh database of the tests' PostgreSQL cluster; and a client for it.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <fstream>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "PostgresCluster.h"
#include "TempDir.h"
#include "server/LiveOpsServer.h"
#include "server/PostgresStorage.h"
#include "server/SqliteStorage.h"

enum class Backend { Sqlite, Postgres };

inline std::string backendName(const testing::TestParamInfo<Backend>& info) {
    return info.param == Backend::Sqlite ? "Sqlite" : "Postgres";
}

// One cluster for the whole test program, started at its first use; each test takes a database of it.
inline PostgresCluster* sharedCluster(std::string* whyNot) {
    static std::string reason;
    static std::unique_ptr<PostgresCluster> cluster = PostgresCluster::start(&reason);
    *whyNot = reason;
    return cluster.get();
}

inline std::string freshDatabase(PostgresCluster& cluster) {
    static std::atomic<int> next = 0;
    return cluster.createDatabase("t" + std::to_string(::getpid()) + "_" + std::to_string(next++));
}

// Skips the test, saying why, when no PostgreSQL can be started here.
#define SKIP_WITHOUT_POSTGRES(cluster)                 \
    std::string whyNot;                                \
    PostgresCluster* cluster = sharedCluster(&whyNot); \
    if (!cluster) GTEST_SKIP() << whyNot

constexpr const char* testWriteKey = "write-key-of-the-tests-0123456789";
constexpr const char* testOperatorToken = "operator-token-of-the-tests-abcdef";

// A server on a storage, run on a thread of its own until the object goes.
class RunningServer {
  public:
    RunningServer(Storage& storage, const std::filesystem::path& experiments, std::function<int64_t()> clock,
                  std::function<void(const std::string&)> log) {
        LiveOpsServer::Options options;
        options.experimentsFile = experiments;
        options.keys = {Secret(testWriteKey), Secret(testOperatorToken)};
        options.clock = std::move(clock);
        options.log = std::move(log);
        options.threads = 16;
        server_ = std::make_unique<LiveOpsServer>(storage, std::move(options));
        port_ = server_->bind("127.0.0.1", 0);
        if (port_ <= 0) throw std::runtime_error("the test server cannot bind");
        thread_ = std::thread([this] { server_->run(); });
    }
    ~RunningServer() {
        server_->stop();
        thread_.join();
    }
    int port() const { return port_; }
    LiveOpsServer& server() { return *server_; }

  private:
    std::unique_ptr<LiveOpsServer> server_;
    int port_ = 0;
    std::thread thread_;
};

// A batch as the game's collector queue writes it, with the install id and the write key.
inline std::string batchBody(const std::string& install, const std::string& stream, uint64_t from,
                             uint64_t to, const std::vector<nlohmann::json>& events,
                             const char* key = testWriteKey) {
    nlohmann::ordered_json body = {{"stream", stream}, {"from", from}, {"to", to}, {"install", install}};
    if (key) body["write_key"] = key;
    body["events"] = events;
    return body.dump();
}

inline nlohmann::json event(const std::string& name, const std::string& time = "2026-06-01T10:00:00.000",
                            nlohmann::json params = nlohmann::json::object()) {
    return {{"time", time}, {"event", name}, {"params", std::move(params)}};
}

class ServerFixture : public testing::TestWithParam<Backend> {
  protected:
    void SetUp() override {
        experiments_ = dir_ / "experiments.json";
        writeExperiments("{\"base\": {\"intfreq\": 60}, \"experiments\": []}");
        if (GetParam() == Backend::Sqlite) {
            storage_ = std::make_unique<SqliteStorage>(dir_ / "server.sqlite");
        } else {
            std::string whyNot;
            PostgresCluster* cluster = sharedCluster(&whyNot);
            if (!cluster) GTEST_SKIP() << whyNot;
            databaseUrl_ = freshDatabase(*cluster);
            storage_ = std::make_unique<PostgresStorage>(databaseUrl_);
        }
        server_ = std::make_unique<RunningServer>(
            *storage_, experiments_, [this] { return now_.load(); },
            [this](const std::string& line) {
                std::lock_guard lock(logMutex_);
                log_.push_back(line);
            });
    }
    void TearDown() override { server_.reset(); }

    void writeExperiments(const std::string& text) {
        // A new size or modification time tells the server to read it again; the text's length
        // changes with every edit of these tests, and the time is set forward to be sure.
        std::ofstream(experiments_) << text;
        std::filesystem::last_write_time(
            experiments_, std::filesystem::last_write_time(experiments_) + std::chrono::seconds(++edits_));
    }

    httplib::Client client() const {
        httplib::Client c("127.0.0.1", server_->port());
        c.set_read_timeout(30, 0);
        return c;
    }
    httplib::Result post(const std::string& body, httplib::Headers headers = {}) const {
        return client().Post("/v1/collect", headers, body, "application/json");
    }
    std::vector<EventRow> events(const std::optional<std::string>& install = std::nullopt) {
        Storage::EventQuery query;
        query.install = install;
        std::vector<EventRow> rows;
        storage_->forEachEvent(query, [&](const EventRow& row) { rows.push_back(row); });
        return rows;
    }
    std::vector<std::string> log() {
        std::lock_guard lock(logMutex_);
        return log_;
    }

    TempDir dir_{"mergearmy-server"};
    std::filesystem::path experiments_;
    std::string databaseUrl_;
    std::unique_ptr<Storage> storage_;
    std::atomic<int64_t> now_ = 1798761600;  // 2027-01-01T00:00:00Z
    std::unique_ptr<RunningServer> server_;
    std::mutex logMutex_;
    std::vector<std::string> log_;
    int edits_ = 0;
};
