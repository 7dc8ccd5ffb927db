/*
 * Checks how the game reads numbers from the remote configuration service and how the start-up
 * component fills that service. The component registers defaults and queues a check; settle() then
 * runs the check, the fetch and the completion, so nothing is finished before it. Values come from
 * a local HTTP server or a file, and a clock that stands still makes dates exact. Log::take()
 * hands over the lines since the last call and clears them, so each comparison covers one stretch
 * of a test.
 */
#include "services/RemoteSettings.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <fstream>
#include <limits>
#include <thread>

#include "TempDir.h"
#include "platform/engine/Log.h"
#include "platform/remoteconfig/RemoteConfigService.h"
#include "services/RemoteSettingsStartup.h"

namespace {

namespace fs = std::filesystem;
constexpr int32_t int32Min = std::numeric_limits<int32_t>::min();
constexpr int32_t int32Max = std::numeric_limits<int32_t>::max();

// Serves GET /config on 127.0.0.1 with a fixed answer and counts the requests.
class ConfigServer {
  public:
    // The handler copies the status, body and headers, since it outlives the constructor's
    // arguments. It runs on the server's threads while the test reads the count, which is why
    // requests is atomic.
    ConfigServer(int status, std::string body, httplib::Headers headers = {}) {
        server_.Get("/config", [=, this](const httplib::Request&, httplib::Response& response) {
            ++requests;
            response.status = status;
            for (const auto& [name, value] : headers) response.set_header(name, value);
            response.set_content(body, "application/json");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running())
            std::this_thread::yield();  // stop() is lost on a server not yet listening
    }
    ~ConfigServer() { stop(); }
    // Can be called twice: a test may stop the server early and the destructor calls it again,
    // when the thread is no longer joinable.
    void stop() {
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/config"; }
    std::atomic<int> requests{0};

  private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
};

// A deterministic service installed as the game's, on a fresh data dir, with a clock that stands still.
class RemoteSettingsTest : public ::testing::Test {
  protected:
    void SetUp() override { Log::setEcho(false); }
    void TearDown() override { service.reset(); }

    // Each service gets the same data dir, so a second install acts as the next run of the game.
    // It also destroys the service before it, so a manager holding the old pointer must be gone by
    // then. Lines logged during construction are thrown away.
    void install(const std::string& url) {
        service = std::make_unique<RemoteConfigService>(RemoteConfigService::Options{
            url, dataDir, true, [] { return DateTime::fromFields(2026, 12, 23, 10, 0, 0); }});
        Log::take();
    }
    // The temporary stream closes at the end of its statement, so the file is complete before its
    // address is used. A second call overwrites the first file.
    std::string serveFile(const std::string& json) {
        std::ofstream(dataDir / "served.json") << json;
        return "file://" + (dataDir / "served.json").string();
    }
    // Creation and start of the component as the engine runs them, then the next frame's settle.
    void startUp(RemoteSettingsStartup& manager) {
        manager.awake();
        manager.start();
        service->settle();
    }

    // Must stay above dataDir, which is initialized from it; members are built in the order of
    // declaration.
    TempDir temp{"remotesettings"};
    const fs::path dataDir = temp.path();
    std::unique_ptr<RemoteConfigService> service;
};

using Lines = std::vector<std::string>;

TEST_F(RemoteSettingsTest, GetDataConvertsByTheReadingRule) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Fractions are cut towards zero, so -2.9 gives -2, and finite values beyond the range stop at
    // its nearer end: 1e12 gives int32Max. The special values differ: infinity of either sign
    // gives int32Min, and NaN gives 0.
    const std::vector<std::pair<double, int32_t>> cases{
        {2.9, 2},
        {-2.9, -2},
        {0.99, 0},
        {-0.99, 0},
        {inf, int32Min},
        {-inf, int32Min},
        {nan, 0},
        {1e12, int32Max},
        {-1e12, int32Min},
        {2147483647.9, int32Max},
        {2147483648.0, int32Max},
        {-2147483648.9, int32Min},
        {-2147483647.5, -2147483647},
        {60, 60},
    };
    install("");
    for (const auto& [value, expected] : cases) {
        service->setDefaults({{"intfreq", value}});
        EXPECT_EQ(RemoteSettings::getData(service.get(), RemoteKey::intfreq), expected) << value;
        EXPECT_EQ(RemoteSettings::toInt32(value), expected) << value;
    }
}

TEST_F(RemoteSettingsTest, GetDataFailuresReadAsZero) {
    // A value that was sent but can't be read gives 0 and not the default: rateus2 has the default
    // 25, yet true reads as 0. A text that holds a number is read, so "7.5" becomes 7.
    install(serveFile(
        R"({"rateus1": "abc", "rateus2": true, "rateus3": [1], "levelvariant": null, "rocketon": "7.5"})"));
    EXPECT_EQ(RemoteSettings::getData(service.get(), RemoteKey::intfreq), 0) << "defaults not yet registered";
    RemoteSettingsStartup manager{service.get()};
    startUp(manager);
    for (RemoteKey key :
         {RemoteKey::rateus1, RemoteKey::rateus2, RemoteKey::rateus3, RemoteKey::levelvariant})
        EXPECT_EQ(RemoteSettings::getData(service.get(), key), 0) << textOf(key);
    EXPECT_EQ(RemoteSettings::getData(service.get(), RemoteKey::rocketon), 7);

    EXPECT_EQ(RemoteSettings::getData(nullptr, RemoteKey::intfreq), 0) << "no service";
}

TEST_F(RemoteSettingsTest, FirstRunWithoutNetworkReadsEveryDefault) {
    // Starting and stopping a server gives an address whose port was free a moment ago and now has
    // no listener, so the connection fails without any outside network.
    ConfigServer gone(200, "{}");
    gone.stop();
    install(gone.url());
    RemoteSettingsStartup manager{service.get()};
    startUp(manager);
    EXPECT_EQ(RemoteSettingsStartup::defaultConfigs().size(), 17u);
    for (const RemoteSetting& setting : remoteSettings)
        EXPECT_EQ(RemoteSettings::getData(service.get(), setting.key), setting.builtInDefault)
            << setting.text;
    EXPECT_EQ(RemoteSettings::getData(service.get(), RemoteKey::intfreq), 60);
    EXPECT_EQ(RemoteSettings::getData(service.get(), RemoteKey::rocketstartlevel), 7);
    EXPECT_EQ(Log::take(), (Lines{"***Remote settings ready to fetch",
                                  "remoteconfig: fetch failed: could not connect to the server",
                                  "Fetch encountered an error.", "Fetch failed for unknown reason"}));
    EXPECT_TRUE(manager.fetchCompleted());
    EXPECT_FALSE(manager.fetchedOK());
}

// The economy's settings keep their defaults in the game: a read without a service, before any default
// was registered, of an unsent key or of a value that is not a number gives the game's own number, never 0;
// a sent value is held within the key's range. The service lists only what was sent.
TEST_F(RemoteSettingsTest, GameSideSettingsFallBackToTheirDefaultAndHoldTheirRange) {
    EXPECT_EQ(RemoteSettings::getData(nullptr, RemoteKey::pricestep), 50) << "no service";
    install(
        serveFile(R"({"pricestep": 70, "windivisor": 0, "wheel3": "lots", "wheel1": 2.9, "goldstart": -5})"));
    // intfreq reads as 0 at this stage, but this key's default lives in the game and needs no
    // registration.
    EXPECT_EQ(RemoteSettings::getData(service.get(), RemoteKey::faildivisor), 3)
        << "defaults not yet registered";
    RemoteSettingsStartup manager{service.get()};
    startUp(manager);
    Log::take();
    struct Case {
        RemoteKey key;
        int32_t read;
    };
    // The second round reads the same values again to show that a warning isn't repeated: twelve
    // reads, three lines. windivisor 0 is raised to 1, goldstart -5 to 0, and wheel1 2.9 is cut to
    // 2 without a warning.
    for (int round = 0; round < 2; ++round)
        for (Case c :
             {Case{RemoteKey::pricestep, 70}, Case{RemoteKey::windivisor, 1}, Case{RemoteKey::wheel3, 3},
              Case{RemoteKey::wheel1, 2}, Case{RemoteKey::goldstart, 0}, Case{RemoteKey::faildivisor, 3}})
            EXPECT_EQ(RemoteSettings::getData(service.get(), c.key), c.read) << textOf(c.key);
    EXPECT_EQ(Log::take(), (Lines{"remote settings: \"windivisor\" 0 is outside 1..100; 1 is used",
                                  "remote settings: \"wheel3\" is not a number; the game's 3 is used",
                                  "remote settings: \"goldstart\" -5 is outside 0..1000000000; 0 is used"}))
        << "each once";
    // pricestep is listed because it was sent, and intfreq because its default was registered with
    // the service, though the file doesn't hold it.
    const auto listed = service->snapshot();
    EXPECT_TRUE(listed.contains("pricestep"));
    EXPECT_FALSE(listed.contains("faildivisor")) << "an unsent game-side key is not the service's";
    EXPECT_TRUE(listed.contains("intfreq"));
}

TEST_F(RemoteSettingsTest, SuccessfulStartActivatesAndRefusesASecondFetch) {
    ConfigServer server(200, R"({"intfreq": 30, "rocketon": 0})");
    install(server.url());
    RemoteSettingsStartup manager{service.get()};
    manager.awake();
    manager.start();
    EXPECT_FALSE(manager.fetchCompleted()) << "the fetch completes at the next settle, not inside start";
    service->settle();

    EXPECT_EQ(Log::take(), (Lines{"***Remote settings ready to fetch", "Fetch completed successfully!",
                                  " Last Fetch Date: 23.12.2026 10:00:00", "Remote data loaded and ready."}));
    EXPECT_TRUE(manager.fetchCompleted());
    EXPECT_TRUE(manager.fetchedOK());
    EXPECT_EQ(RemoteSettings::getData(service.get(), RemoteKey::intfreq), 30);
    // The default is 1, so this shows that a sent 0 counts as a value and not as a missing one.
    EXPECT_EQ(RemoteSettings::getData(service.get(), RemoteKey::rocketon), 0);
    EXPECT_EQ(RemoteSettings::getData(service.get(), RemoteKey::rateus2), 25);

    manager.remoteInit();
    service->settle();
    EXPECT_EQ(Log::take(), (Lines{"***ALREADY FETCHED!"}));
    EXPECT_EQ(server.requests, 1);
}

TEST_F(RemoteSettingsTest, ThrottledStartKeepsDefaultsAndARetryStaysThrottled) {
    // With the clock fixed at 10:00:00, 90 seconds end at 10:01:30. Time never moves on, so the
    // retry below is still inside the wait and the server's count stays at 1.
    ConfigServer server(429, "", {{"Retry-After", "90"}});
    install(server.url());
    RemoteSettingsStartup manager{service.get()};
    startUp(manager);
    EXPECT_EQ(Log::take(),
              (Lines{"***Remote settings ready to fetch", "remoteconfig: fetch failed: throttled for 90 s",
                     "Fetch encountered an error.", "Fetch throttled until 23.12.2026 10:01:30"}));
    EXPECT_TRUE(manager.fetchCompleted());
    EXPECT_FALSE(manager.fetchedOK());
    EXPECT_EQ(RemoteSettings::getData(service.get(), RemoteKey::intfreq), 60);

    manager.remoteInit();  // after a failure: a new check and fetch, refused by the service without asking
    // remoteInit() clears the finished state of the first attempt until the next settle.
    EXPECT_FALSE(manager.fetchCompleted());
    service->settle();
    EXPECT_EQ(Log::take(), (Lines{"***Remote settings ready to fetch", "Fetch encountered an error.",
                                  "Fetch throttled until 23.12.2026 10:01:30"}));
    EXPECT_EQ(server.requests, 1);
}

TEST_F(RemoteSettingsTest, ServerErrorIsReportedAndChangesNothing) {
    // The body is valid JSON on purpose: with an error status, its intfreq of 1 must not replace
    // the default 60.
    ConfigServer server(503, "{\"intfreq\": 1}");
    install(server.url());
    RemoteSettingsStartup manager{service.get()};
    startUp(manager);
    EXPECT_EQ(Log::take(),
              (Lines{"***Remote settings ready to fetch", "remoteconfig: fetch failed: HTTP status 503",
                     "Fetch encountered an error.", "Fetch failed for unknown reason"}));
    EXPECT_EQ(RemoteSettings::getData(service.get(), RemoteKey::intfreq), 60);
}

TEST_F(RemoteSettingsTest, UnusableServiceStopsAfterTheCheck) {
    install("");  // no source configured
    RemoteSettingsStartup manager{service.get()};
    startUp(manager);
    EXPECT_EQ(Log::take(),
              (Lines{"Error: could not resolve all remote settings dependencies: UnavailableDisabled"}));
    EXPECT_FALSE(manager.fetchCompleted()) << "a failed check leaves the attempt unfinished";
    // The defaults are registered even when the check fails, otherwise this would read 0.
    EXPECT_EQ(RemoteSettings::getData(service.get(), RemoteKey::rocketon), 1);
}

TEST_F(RemoteSettingsTest, NoServiceIsAStartUpErrorNotACrash) {
    // install() isn't called here, so older lines are cleared by hand. startUp() can't be used
    // either, since it would settle a service that doesn't exist.
    Log::take();
    RemoteSettingsStartup manager{nullptr};
    manager.awake();
    manager.start();
    EXPECT_EQ(Log::take(), (Lines{"Remote settings could not start: no remote configuration service"}));
    EXPECT_EQ(RemoteSettings::getData(nullptr, RemoteKey::intfreq), 0);
}

// fetchComplete() is called directly, with no fetch behind it. The first line comes from the
// outcome passed in, the second from the service's own record, so the two can disagree.
TEST_F(RemoteSettingsTest, CompletionReportsTheTaskThenTheLastFetchIndependently) {
    install("");
    RemoteSettingsStartup manager{service.get()};
    manager.fetchComplete(TaskOutcome::Cancelled);  // no fetch yet: the last fetch reads as pending
    EXPECT_EQ(Log::take(), (Lines{"Fetch canceled.", "Latest Fetch call still pending."}));
    EXPECT_TRUE(manager.fetchCompleted());
    EXPECT_FALSE(manager.fetchedOK());
}

TEST_F(RemoteSettingsTest, ActivatedValuesHoldInTheNextRun) {
    install(serveFile(R"({"intfreq": 42})"));
    {
        RemoteSettingsStartup manager{service.get()};
        startUp(manager);
    }
    // The new service finds the same data dir but a source it can't parse. Reading 42 and not the
    // default 60 therefore proves that the first run stored its activated values.
    install(serveFile("not json"));
    RemoteSettingsStartup manager{service.get()};
    startUp(manager);
    EXPECT_FALSE(manager.fetchedOK());
    EXPECT_EQ(RemoteSettings::getData(service.get(), RemoteKey::intfreq), 42);
}

TEST_F(RemoteSettingsTest, ManagerDestroyedBeforeItsTasksFinishIsNotCalled) {
    install(serveFile(R"({"intfreq": 42})"));
    {
        RemoteSettingsStartup manager{service.get()};
        manager.awake();
        manager.start();
    }
    // The check was queued by a manager that no longer exists. Its continuation must be dropped,
    // or it would run on a destroyed object. The empty log and the default 60 show that no fetch
    // followed.
    service->settle();  // runs the check whose continuation belonged to the gone manager
    EXPECT_EQ(Log::take(), Lines{});
    EXPECT_EQ(RemoteSettings::getData(service.get(), RemoteKey::intfreq), 60);
}

}  // namespace
