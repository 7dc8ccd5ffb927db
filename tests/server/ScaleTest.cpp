// Beyond one server process: two servers on one PostgreSQL, a database that goes away, and servers killed
// with SIGKILL in the middle of the load while the clients resend.
#include <map>

#include "ServerFixture.h"
#include "ServerProcess.h"

namespace {

using Json = nlohmann::json;

// Installs that each post a stream of batches in order, resending a batch until it is acknowledged, to
// whichever server `portOf` names at that moment (a client behind a load balancer).
class Clients {
  public:
    Clients(int installs, int batches, int eventsPerBatch)
        : batches_(batches), eventsPerBatch_(eventsPerBatch) {
        for (int i = 0; i < installs; ++i) ids_.push_back("load-" + std::to_string(i));
    }

    void run(const std::function<int(int install, int attempt)>& portOf) {
        std::vector<std::thread> threads;
        for (int i = 0; i < static_cast<int>(ids_.size()); ++i)
            threads.emplace_back([&, i] {
                int attempt = 0;
                for (int b = 0; b < batches_; ++b) {
                    const std::string body = batch(i, b);
                    while (true) {
                        httplib::Client client("127.0.0.1", portOf(i, attempt++));
                        client.set_connection_timeout(2, 0);
                        client.set_read_timeout(10, 0);
                        const auto answer = client.Post("/v1/collect", body, "application/json");
                        if (answer && answer->status == 200) break;
                        if (answer) ++failures_;  // only "no answer" is expected of a killed server
                        std::this_thread::yield();
                    }
                    ++acknowledged_;
                }
            });
        for (std::thread& t : threads) t.join();
    }

    std::string batch(int install, int b) const {
        std::vector<Json> events;
        for (int e = 0; e < eventsPerBatch_; ++e)
            events.push_back(event("finished_level_" + std::to_string(b * eventsPerBatch_ + e + 1)));
        const uint64_t width = 1000;
        return batchBody(ids_[static_cast<size_t>(install)], "analytics", b * width, (b + 1) * width, events);
    }

    // Every install's events, once each and in order.
    void expectStoredOnce(Storage& storage) const {
        std::map<std::string, std::vector<std::string>> stored;
        storage.forEachEvent({}, [&](const EventRow& row) { stored[row.install].push_back(row.name); });
        ASSERT_EQ(stored.size(), ids_.size());
        for (const std::string& id : ids_) {
            const std::vector<std::string>& names = stored[id];
            ASSERT_EQ(names.size(), static_cast<size_t>(batches_ * eventsPerBatch_)) << id;
            for (size_t n = 0; n < names.size(); ++n)
                ASSERT_EQ(names[n], "finished_level_" + std::to_string(n + 1)) << id;
        }
    }

    int acknowledged() const { return acknowledged_; }
    int failures() const { return failures_; }

  private:
    std::vector<std::string> ids_;
    int batches_, eventsPerBatch_;
    std::atomic<int> acknowledged_ = 0, failures_ = 0;
};

TEST(TwoServers, ShareOnePostgresqlAndStoreEveryBatchOnceWhicheverTakesIt) {
    SKIP_WITHOUT_POSTGRES(cluster);
    TempDir dir("mergearmy-two");
    std::ofstream(dir / "experiments.json") << "{}";
    const std::string url = freshDatabase(*cluster);
    PostgresStorage first(url), second(url);
    RunningServer a(first, dir / "experiments.json", nullptr, nullptr);
    RunningServer b(second, dir / "experiments.json", nullptr, nullptr);
    // Every batch goes first to one server, then, as if the answer had been lost, to the other.
    Clients clients(24, 8, 5);
    clients.run([&](int install, int attempt) { return (install + attempt) % 2 ? a.port() : b.port(); });
    clients.expectStoredOnce(first);
    Clients resent(24, 8, 5);
    resent.run([&](int install, int attempt) { return (install + attempt) % 2 ? b.port() : a.port(); });
    clients.expectStoredOnce(second);
    EXPECT_EQ(clients.failures() + resent.failures(), 0);
}

TEST(UnreachableDatabase, PostsAnswer503AndTheServerRecoversWithIt) {
    std::string whyNot;
    std::unique_ptr<PostgresCluster> cluster = PostgresCluster::start(&whyNot);
    if (!cluster) GTEST_SKIP() << whyNot;
    TempDir dir("mergearmy-down");
    std::ofstream(dir / "experiments.json")
        << R"({"experiments":[{"name":"e","start":"2020-01-01T00:00:00Z","stop":"2100-01-01T00:00:00Z",
               "variants":[{"name":"a","weight":1}]}]})";
    PostgresStorage storage(cluster->url());
    std::vector<std::string> lines;
    std::mutex mutex;
    RunningServer server(storage, dir / "experiments.json", nullptr, [&](const std::string& line) {
        std::lock_guard lock(mutex);
        lines.push_back(line);
    });
    httplib::Client client("127.0.0.1", server.port());
    const std::string batch = batchBody("i", "analytics", 0, 10, {event("finished_level_1")});
    ASSERT_EQ(client.Post("/v1/collect", batch, "application/json")->status, 200);
    cluster->stop();
    const std::string next = batchBody("i", "analytics", 10, 20, {event("finished_level_2")});
    EXPECT_EQ(client.Post("/v1/collect", next, "application/json")->status, 503);
    EXPECT_EQ(client.Get("/v1/config?install=i")->status, 503);
    cluster->resume();
    EXPECT_EQ(client.Post("/v1/collect", next, "application/json")->status, 200);
    EXPECT_EQ(client.Post("/v1/collect", batch, "application/json")->status, 200);
    std::vector<std::string> names;
    storage.forEachEvent({}, [&](const EventRow& row) { names.push_back(row.name); });
    EXPECT_EQ(names, (std::vector<std::string>{"finished_level_1", "finished_level_2"}));
    for (const std::string& line : lines) EXPECT_EQ(line.find(cluster->url()), std::string::npos) << line;
}

// Servers killed with SIGKILL while 16 installs post 40 batches each; each is started again on its port.
// Nothing acknowledged is lost and nothing resent is stored twice.
class KilledServer : public testing::TestWithParam<Backend> {};

TEST_P(KilledServer, LosesAndDoublesNothingWhileTheClientsResend) {
    TempDir dir("mergearmy-kill");
    std::vector<std::string> args = {"--data", dir.path().string(), "--port", "0"};
    std::string url;
    PostgresCluster* cluster = nullptr;
    if (GetParam() == Backend::Postgres) {
        std::string whyNot;
        cluster = sharedCluster(&whyNot);
        if (!cluster) GTEST_SKIP() << whyNot;
        url = freshDatabase(*cluster);
        args.insert(args.end(), {"--db", url});
    }
    auto server = std::make_unique<ServerProcess>(MERGEARMY_BINARY, args, testWriteKey, testOperatorToken,
                                                  dir / "server.log");
    std::atomic<int> port = server->start();
    args[3] = std::to_string(port.load());  // later starts keep the port

    Clients clients(16, 40, 5);
    std::thread load([&] { clients.run([&](int, int) { return port.load(); }); });
    int kills = 0;
    for (const int at : {60, 200, 380, 520}) {
        // No clock: the kill comes when so many batches have been acknowledged.
        while (clients.acknowledged() < at) std::this_thread::yield();
        server->kill();
        ++kills;
        server = std::make_unique<ServerProcess>(MERGEARMY_BINARY, args, testWriteKey, testOperatorToken,
                                                 dir / "server.log");
        server->start();
    }
    load.join();
    EXPECT_EQ(kills, 4);
    EXPECT_EQ(clients.failures(), 0);
    server->kill();
    std::unique_ptr<Storage> storage;
    if (url.empty())
        storage = std::make_unique<SqliteStorage>(dir / "server.sqlite");
    else
        storage = std::make_unique<PostgresStorage>(url);
    clients.expectStoredOnce(*storage);
}

INSTANTIATE_TEST_SUITE_P(Databases, KilledServer, testing::Values(Backend::Sqlite, Backend::Postgres),
                         backendName);

}  // namespace
