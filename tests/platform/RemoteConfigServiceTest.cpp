/*
 * Checks how a configuration service fetches values, puts them in force, saves them and refuses
 * bad input. A test points a service at a local HTTP server or a file, starts a fetch and calls
 * settle() so that the outcome has arrived before anything is asserted. Fetched values show up in
 * lookups after activate(), which is why so many tests call it before reading a number, even when
 * the fetch failed. The fixture supplies a temporary folder and a clock the test moves by hand, so
 * throttling is tested without waiting. Log lines are taken from a shared buffer and compared, so
 * the order of Log::take() calls matters.
 */
#include "platform/remoteconfig/RemoteConfigService.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include "TempDir.h"
#include "platform/engine/Log.h"

namespace {

namespace fs = std::filesystem;

// An HTTP server on 127.0.0.1 that answers GET /config with whatever the test set, or drips its answer a
// byte at a time; GET /moved redirects to wherever the test said. Requests are counted so a test can tell
// whether the service asked at all.
class ConfigServer {
  public:
    // Both handlers are registered before the listening thread starts. They run on the server's
    // threads while the test changes the answer from its own, so the answer fields are read and
    // written under mutex_.
    ConfigServer() {
        server_.Get("/config", [this](const httplib::Request& request, httplib::Response& response) {
            // Only /config counts: a request to /moved leaves the number as it was, and a redirect
            // followed to /config adds one.
            ++requests;
            lastQuery = request.get_param_value("token");
            std::lock_guard lock(mutex_);
            response.status = status_;
            for (const auto& [name, value] : headers_) response.set_header(name, value);
            if (dripping_) {
                // The provider runs after this handler has returned and released mutex_, so a
                // dripping answer does not block answer() or redirect(). It may therefore touch
                // nothing but the atomic stopping_.
                response.set_chunked_content_provider(
                    "application/json", [this](size_t, httplib::DataSink& sink) {
                        // The blanks are legal JSON whitespace, so the answer is never malformed,
                        // only unfinished. Bytes also keep arriving every 50 ms, so a limit on
                        // silence alone would not end the fetch; it takes a limit on the whole
                        // time.
                        std::this_thread::sleep_for(std::chrono::milliseconds(50));
                        return !stopping_ && sink.write(" ", 1);
                    });
                return;
            }
            response.set_content(body_, contentType_);
        });
        server_.Get("/moved", [this](const httplib::Request&, httplib::Response& response) {
            std::lock_guard lock(mutex_);
            response.status = 302;
            response.set_header("Location", location_);
        });
        // The port is picked by the system, which lets tests run side by side, and it is known
        // before the thread starts, so url() is right as soon as the constructor returns.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // stop() is ignored by a server that has not begun listening, so wait for that before going on.
        while (!server_.is_running()) std::this_thread::yield();
    }
    ~ConfigServer() { stop(); }

    // Replaces the whole answer, headers included: a later call without headers drops an earlier
    // Retry-After or Content-Encoding. It does not end dripping, which stays on for the server's
    // lifetime once drip() was called.
    void answer(int status, std::string body, httplib::Headers headers = {},
                std::string contentType = "application/json") {
        std::lock_guard lock(mutex_);
        status_ = status;
        body_ = std::move(body);
        headers_ = std::move(headers);
        contentType_ = std::move(contentType);
    }
    // From now on /config sends a blank every 50 ms and never ends its answer.
    void drip() {
        std::lock_guard lock(mutex_);
        status_ = 200;
        // Headers of an earlier answer, such as a gzip encoding, would otherwise be sent with the
        // blanks and make the client fail for another reason.
        headers_.clear();
        dripping_ = true;
    }
    // The text goes into the Location header as it stands, so a test can pass a path, a full
    // address or one with another scheme.
    void redirect(std::string location) {
        std::lock_guard lock(mutex_);
        location_ = std::move(location);
    }
    // May be called more than once, as when a test stops the server early and the destructor
    // follows: the second call finds nothing left to join.
    void stop() {
        // Must come before the join: a dripping answer ends only when its provider sees this flag,
        // and the listening thread does not finish while a handler is still at work.
        stopping_ = true;
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }
    std::string url(const std::string& path = "/config") const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

    std::atomic<int> requests{0};
    std::string lastQuery;  // read after settle(), which orders it after the handler

  private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::mutex mutex_;
    int status_ = 200;
    std::string body_ = "{}";
    std::string contentType_ = "application/json";
    httplib::Headers headers_;
    bool dripping_ = false;
    std::string location_;
};

// A gzip stream of `size` zero bytes: a few kilobytes on the wire.
std::string gzipOfZeros(size_t size) {
    z_stream stream{};
    // 15 is the largest window and the added 16 asks zlib for a gzip header and trailer instead of
    // its own format, to match Content-Encoding: gzip.
    EXPECT_EQ(deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY), Z_OK);
    const std::string zeros(1 << 20, '\0');
    std::string out;
    char buffer[1 << 16];
    // Feeds the same 1 MiB block again and again, so the full size is never held in memory. For
    // 256 MiB that is 256 rounds; a size that is no multiple of 1 MiB gets a shorter last round.
    for (size_t fed = 0; fed < size; fed += zeros.size()) {
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
        stream.avail_in = static_cast<uInt>(std::min(zeros.size(), size - fed));
        // Only the last round may finish the stream. With 256 MiB, the round that starts at 255
        // MiB reaches the size and passes Z_FINISH; finishing earlier would make the later input
        // an error.
        const int flush = fed + zeros.size() >= size ? Z_FINISH : Z_NO_FLUSH;
        // A completely filled buffer means deflate may have more to give, so it is called again
        // until it leaves room. Without this loop output would be lost or the trailer cut off.
        do {
            stream.next_out = reinterpret_cast<Bytef*>(buffer);
            stream.avail_out = sizeof buffer;
            deflate(&stream, flush);
            out.append(buffer, sizeof buffer - stream.avail_out);
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    return out;
}

// A file that cannot be opened gives an empty text, so a comparison with expected content fails
// instead of throwing.
std::string readConfigFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Overwrites what was there but keeps the mode of an existing file. The temporary stream is closed
// at the end of the statement, so the content is on file before the service looks at it.
void writeConfigFile(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

class RemoteConfigServiceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::setEcho(false);
        // Throws away lines left by an earlier test, since several tests compare the log as a
        // whole.
        Log::take();
    }

    // The service gets a function that reads the fixture's clock at each call, not a copy of the
    // time, so changing clock moves time for a service that already exists.
    std::unique_ptr<RemoteConfigService> makeService(const std::string& url, bool deterministic = false,
                                                     double deadlineSeconds = 10) {
        RemoteConfigService::Options options{url, dataDir, deterministic, [this] { return clock; }};
        options.limits.deadlineSeconds = deadlineSeconds;
        return std::make_unique<RemoteConfigService>(std::move(options));
    }

    // Fetches, waits for the outcome and returns it.
    TaskOutcome fetchNow(RemoteConfigService& service) {
        // The callback writes to this local by reference, so settle() has to run it before
        // fetchNow returns. If it did not, the expectation fails and Cancelled is returned, which
        // keeps the test from reading an empty optional.
        std::optional<TaskOutcome> outcome;
        service.fetch(0, [&](TaskOutcome o) { outcome = o; });
        service.settle();
        EXPECT_TRUE(outcome.has_value());
        return outcome.value_or(TaskOutcome::Cancelled);
    }

    double number(const RemoteConfigService& service, const std::string& key) {
        std::optional<RemoteValue> value = service.getValue(key);
        EXPECT_TRUE(value && value->isNumber) << key;
        // An odd number stands in for a missing or non-numeric value, so the caller's comparison
        // fails too and the test goes on without reading an empty optional.
        return value && value->isNumber ? value->number : -12345;
    }

    // Must stay declared before dataDir, which is initialised from it.
    TempDir temp{"remoteconfig"};
    const fs::path dataDir = temp.path();
    // Read by workers only while the test waits in settle(); changed only between settles.
    DateTime clock = DateTime::fromFields(2026, 12, 23, 10, 0, 0);
};

TEST_F(RemoteConfigServiceTest, SuccessfulFetchChangesNothingUntilActivatedThenPersists) {
    ConfigServer server;
    server.answer(200, R"({"intfreq": 30, "rateus1": "2.9", "name": "abc", "flag": true})");
    {
        auto service = makeService(server.url());
        // rocketon is absent from the server's answer, to show that activation lays the fetched
        // values over the defaults and does not replace the whole set.
        service->setDefaults({{"intfreq", 60}, {"rocketon", 1}});

        EXPECT_EQ(fetchNow(*service), TaskOutcome::Completed);
        const RemoteConfigService::FetchInfo info = service->info();
        EXPECT_EQ(info.status, LastFetchStatus::Success);
        EXPECT_EQ(info.fetchTime, clock);
        EXPECT_EQ(number(*service, "intfreq"), 60) << "fetched values wait for activation";

        service->activate();
        EXPECT_EQ(number(*service, "intfreq"), 30);
        EXPECT_EQ(number(*service, "rateus1"), 2.9) << "a text that reads as a number is a number";
        EXPECT_EQ(number(*service, "rocketon"), 1) << "keys the server left out keep their default";
        EXPECT_FALSE(service->getValue("name")->isNumber);
        EXPECT_FALSE(service->getValue("flag")->isNumber);
        EXPECT_FALSE(service->getValue("never-registered").has_value());

        const std::map<std::string, std::string> expected{
            {"intfreq", "30"}, {"rateus1", "2.9"}, {"name", "abc"}, {"flag", "true"}, {"rocketon", "1"}};
        EXPECT_EQ(service->snapshot(), expected);
    }
    // Stopped by hand so that the values seen below can only come from the saved file.
    server.stop();

    // A later run starts with the activated values, before any fetch and with the server gone.
    auto later = makeService(server.url());
    // The default of 60 is set after the saved 30 was loaded and must not override it.
    later->setDefaults({{"intfreq", 60}});
    EXPECT_EQ(number(*later, "intfreq"), 30);
    // A leftover temporary file would mean the save did not run to its end.
    EXPECT_FALSE(fs::exists(dataDir / "remote-config.json.tmp"));
}

TEST_F(RemoteConfigServiceTest, ThrottledFetchFailsWithoutAskingUntilTheThrottleEnds) {
    ConfigServer server;
    server.answer(429, "", {{"Retry-After", "120"}});
    auto service = makeService(server.url());

    EXPECT_EQ(fetchNow(*service), TaskOutcome::Faulted);
    RemoteConfigService::FetchInfo info = service->info();
    EXPECT_EQ(info.status, LastFetchStatus::Failure);
    EXPECT_EQ(info.reason, FetchFailureReason::Throttled);
    // The end is the clock's time plus the Retry-After seconds: 10:00:00 and 120 s give 10:02:00.
    EXPECT_EQ(info.throttledEnd, DateTime::fromFields(2026, 12, 23, 10, 2, 0));

    // The server would now answer well, so the failure at 119 s can only come from the service
    // holding back by itself.
    server.answer(200, R"({"intfreq": 5})");
    clock = clock.plusSeconds(119);
    EXPECT_EQ(fetchNow(*service), TaskOutcome::Faulted);
    EXPECT_EQ(service->info().reason, FetchFailureReason::Throttled);
    EXPECT_EQ(server.requests, 1) << "a throttled service must not ask the server";

    // At exactly 120 s the clock equals throttledEnd and the fetch is allowed: the end itself no
    // longer belongs to the throttle.
    clock = clock.plusSeconds(1);
    EXPECT_EQ(fetchNow(*service), TaskOutcome::Completed);
    EXPECT_EQ(server.requests, 2);
    EXPECT_EQ(service->info().status, LastFetchStatus::Success);
}

TEST_F(RemoteConfigServiceTest, BadAnswersFaultWithErrorAndKeepTheValuesInForce) {
    struct Case {
        int status;
        std::string body;
    };
    // The cases cover error statuses with a good body, text that does not parse, and valid JSON
    // that is not an object. One service goes through them all, so a failure must not hold back
    // the next fetch either.
    const Case cases[] = {{500, "{}"},     {404, "{}"}, {200, "not json {"},
                          {200, "[1, 2]"}, {200, "42"}, {200, ""}};
    ConfigServer server;
    auto service = makeService(server.url());
    service->setDefaults({{"intfreq", 60}});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + " " + c.body);
        server.answer(c.status, c.body);
        EXPECT_EQ(fetchNow(*service), TaskOutcome::Faulted);
        EXPECT_EQ(service->info().status, LastFetchStatus::Failure);
        EXPECT_EQ(service->info().reason, FetchFailureReason::Error);
        // With nothing fetched, activation has to leave the default of 60 in force and, as checked
        // after the loop, write no file.
        service->activate();
        EXPECT_EQ(number(*service, "intfreq"), 60);
    }
    EXPECT_FALSE(fs::exists(dataDir / "remote-config.json"));
}

TEST_F(RemoteConfigServiceTest, NoServerIsAnErrorAndNeverLogsTheAddress) {
    std::string url;
    {
        ConfigServer server;
        url = server.url();
    }  // stopped: the port refuses connections now
    auto service = makeService(url + "?token=s3cr3tvalue");
    EXPECT_EQ(fetchNow(*service), TaskOutcome::Faulted);
    EXPECT_EQ(service->info().reason, FetchFailureReason::Error);
    const std::vector<std::string> lines = Log::take();
    // Ends the test when the count is wrong, since lines[0] is read next.
    ASSERT_EQ(lines.size(), 1u);
    // rfind with position 0 is a prefix test: it matches only at the start, so the line may carry
    // more detail after this text. The loop below checks that such detail holds neither the token
    // nor the host.
    EXPECT_EQ(lines[0].rfind("remoteconfig: fetch failed: could not connect to the server", 0), 0u)
        << lines[0];
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find("s3cr3tvalue"), std::string::npos) << line;
        EXPECT_EQ(line.find("127.0.0.1"), std::string::npos) << line;
    }
}

TEST_F(RemoteConfigServiceTest, HttpsToAPlainServerIsAnErrorNotACrash) {
    ConfigServer server;
    std::string url = server.url();
    // Replaces the four letters of http and keeps host and port, so a TLS handshake meets a server
    // that speaks plain HTTP.
    url.replace(0, 4, "https");
    auto service = makeService(url);
    EXPECT_EQ(fetchNow(*service), TaskOutcome::Faulted);
    EXPECT_EQ(service->info().reason, FetchFailureReason::Error);
}

TEST_F(RemoteConfigServiceTest, TheQueryReachesTheServer) {
    ConfigServer server;
    server.answer(200, R"({"a": 1})");
    auto service = makeService(server.url() + "?token=abc123");
    EXPECT_EQ(fetchNow(*service), TaskOutcome::Completed);
    EXPECT_EQ(server.lastQuery, "abc123");
}

TEST_F(RemoteConfigServiceTest, FileAddressesAreRead) {
    writeConfigFile(dataDir / "served config.json", R"({"rocketon": 0})");
    // The path is absolute, so the address starts with three slashes. The %20 has to be decoded to
    // the blank in the file's name, or the file is not found.
    auto service = makeService("file://" + (dataDir / "served%20config.json").string());
    service->setDefaults({{"rocketon", 1}});
    EXPECT_EQ(fetchNow(*service), TaskOutcome::Completed);
    service->activate();
    // The served value is 0 against a default of 1, which shows that a zero counts as a value and
    // not as a missing one.
    EXPECT_EQ(number(*service, "rocketon"), 0);

    auto missing = makeService("file://" + (dataDir / "absent.json").string());
    EXPECT_EQ(fetchNow(*missing), TaskOutcome::Faulted);
    EXPECT_EQ(missing->info().reason, FetchFailureReason::Error);
}

TEST_F(RemoteConfigServiceTest, DependencyStatusFollowsAddressAndDataDir) {
    writeConfigFile(dataDir / "a-file", "x");
    struct Case {
        std::string url;
        fs::path dataDir;
        DependencyStatus expected;
    };
    // The second folder does not exist yet, at three levels, and still counts as available. The
    // last one names a regular file, which cannot serve as a folder, and is told apart from a bad
    // address.
    const Case cases[] = {
        {"http://127.0.0.1:9/c", dataDir, DependencyStatus::Available},
        {"file:///tmp/c.json", dataDir / "made" / "on" / "demand", DependencyStatus::Available},
        {"", dataDir, DependencyStatus::UnavailableDisabled},
        {"ftp://host/c", dataDir, DependencyStatus::UnavailableInvalid},
        {"http://", dataDir, DependencyStatus::UnavailableInvalid},
        {"http://127.0.0.1:9/c", dataDir / "a-file", DependencyStatus::UnavailableOther},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url + " in " + c.dataDir.string());
        RemoteConfigService service({c.url, c.dataDir, false, nullptr});
        std::optional<DependencyStatus> status;
        service.checkDependencies([&](DependencyStatus s) { status = s; });
        service.settle();
        EXPECT_EQ(status, c.expected);
    }
}

TEST_F(RemoteConfigServiceTest, DeterministicTasksRunOnlyInSettleWithTheirFollowUps) {
    writeConfigFile(dataDir / "c.json", R"({"intfreq": 45})");
    auto service = makeService("file://" + (dataDir / "c.json").string(), true);
    std::vector<std::string> order;
    // The fetch is started from inside the first callback, while settle() is running. A single
    // settle() has to pick up such added work too, otherwise order would hold only "checked".
    service->checkDependencies([&](DependencyStatus) {
        order.push_back("checked");
        service->fetch(0, [&](TaskOutcome) {
            order.push_back("fetched");
            service->activate();
        });
    });
    EXPECT_TRUE(order.empty()) << "nothing may happen between frames";
    service->settle();
    EXPECT_EQ(order, (std::vector<std::string>{"checked", "fetched"}));
    EXPECT_EQ(number(*service, "intfreq"), 45);
}

TEST_F(RemoteConfigServiceTest, UnsettledDeterministicTasksAreDroppedAtDestruction) {
    // Declared outside the block so that it outlives the service, which is destroyed with its task
    // still waiting. Here the callback is not called at all, unlike a fetch already under way,
    // which reports Cancelled.
    bool ran = false;
    {
        auto service = makeService("file:///nowhere.json", true);
        service->fetch(0, [&](TaskOutcome) { ran = true; });
    }
    EXPECT_FALSE(ran);
}

TEST_F(RemoteConfigServiceTest, BrokenSavedFileIsLoggedIgnoredAndKept) {
    const std::string junk = "{\"intfreq\": 3";  // cut short, as by a full disk
    writeConfigFile(dataDir / "remote-config.json", junk);
    writeConfigFile(dataDir / "c.json", R"({"intfreq": 9})");

    auto service = makeService("file://" + (dataDir / "c.json").string());
    service->setDefaults({{"intfreq", 60}});
    // Nothing was fetched yet, so this line comes from creating the service, which is when the
    // saved file is read.
    EXPECT_EQ(Log::take(),
              (std::vector<std::string>{"remoteconfig: ignoring remote-config.json: not a JSON object"}));
    EXPECT_EQ(number(*service, "intfreq"), 60);
    EXPECT_EQ(readConfigFile(dataDir / "remote-config.json"), junk);

    // The junk stays in place until activation has new values to save; then it moves to the
    // .broken name and the good file takes its place.
    fetchNow(*service);
    service->activate();
    EXPECT_EQ(readConfigFile(dataDir / "remote-config.json.broken"), junk)
        << "the broken file is set aside, not lost";
    // A new service on the same folder finds 9 without a fetch, so the save after the broken file
    // worked.
    EXPECT_EQ(RemoteConfigService({"", dataDir, false, nullptr}).getValue("intfreq")->number, 9);
}

// The mask drops the file type and keeps the permission bits: a regular file's 0100600 becomes
// 0600. A missing file gives 0, which matches none of the expected modes.
unsigned modeOf(const fs::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// The activated values are the player's alone: the folder the service makes, the saved file and the broken
// one set aside (whatever mode it had).
TEST_F(RemoteConfigServiceTest, TheSavedFilesAreTheOwnersAlone) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "a browser's file system has no other users";
#endif
    writeConfigFile(dataDir / "c.json", R"({"intfreq": 9})");
    // Two missing levels, because the parent folder the service creates must be private as well as
    // the last one.
    const fs::path made = dataDir / "made" / "here";
    {
        RemoteConfigService service({"file://" + (dataDir / "c.json").string(), made, false, nullptr});
        service.checkDependencies([](DependencyStatus) {});
        service.settle();
        fetchNow(service);
        service.activate();
    }
    EXPECT_EQ(modeOf(dataDir / "made"), 0700u);
    EXPECT_EQ(modeOf(made), 0700u);
    EXPECT_EQ(modeOf(made / "remote-config.json"), 0600u);

    writeConfigFile(made / "remote-config.json", "not json");
    // Writing over the file kept its mode of 0600, so it is widened to 0644 here. Otherwise the
    // 0600 expected of the set-aside file would prove nothing.
    fs::permissions(made / "remote-config.json", fs::perms::owner_read | fs::perms::owner_write |
                                                     fs::perms::group_read | fs::perms::others_read);
    {
        RemoteConfigService service({"file://" + (dataDir / "c.json").string(), made, false, nullptr});
        fetchNow(service);
        service.activate();
    }
    EXPECT_EQ(readConfigFile(made / "remote-config.json.broken"), "not json");
    EXPECT_EQ(modeOf(made / "remote-config.json.broken"), 0600u);
    EXPECT_EQ(modeOf(made / "remote-config.json"), 0600u);
}

TEST_F(RemoteConfigServiceTest, FailingContinuationIsLoggedNotFatal) {
    writeConfigFile(dataDir / "c.json", "{}");
    auto service = makeService("file://" + (dataDir / "c.json").string());
    // The exception is thrown by the test's callback, not by the fetch, which succeeds. settle()
    // must return normally, with the text of the exception in the only log line.
    service->fetch(0, [](TaskOutcome) { throw std::runtime_error("boom"); });
    service->settle();
    EXPECT_EQ(Log::take(), (std::vector<std::string>{"remoteconfig: a task failed: boom"}));
}

// Answers that would crash, hang or exhaust the game are refused like any bad answer: one line, Faulted,
// the values in force kept.
TEST_F(RemoteConfigServiceTest, HostileAnswersAreRefusedWithinTheLimits) {
    // The text is 200,007 bytes long, far below the limit of 1,048,576, so it is refused for its
    // nesting and not for its size.
    const std::string deep = "{\"a\": " + std::string(100'000, '[') + std::string(100'000, ']') + "}";
    writeConfigFile(dataDir / "deep.json", deep);
    // 2 << 20 is 2,097,152 letters, twice the size limit, in otherwise valid and flat JSON.
    writeConfigFile(dataDir / "big.json", "{\"a\": \"" + std::string(2 << 20, 'x') + "\"}");
    ConfigServer server;
    struct Case {
        std::string name;
        // Run just before its own case, not when the table is built, since all cases share one
        // server and each would overwrite the settings of the one before.
        std::function<std::string()> prepare;  // sets the server up, returns the address
        std::string line;
    } cases[] = {
        {"deep over http",
         [&] {
             server.answer(200, deep);
             return server.url();
         },
         "remoteconfig: fetch failed: the answer is refused: field a[0][0][0]"},
        {"deep file", [&] { return "file://" + (dataDir / "deep.json").string(); },
         "remoteconfig: fetch failed: the answer is refused: field a[0][0][0]"},
        {"big file", [&] { return "file://" + (dataDir / "big.json").string(); },
         "remoteconfig: fetch failed: the file is larger than 1048576 bytes"},
        {"device", [&] { return std::string("file:///dev/zero"); },
         "remoteconfig: fetch failed: the file is not a regular file"},
        {"gzip inflating to 256 MiB",
         [&] {
             // Compressed, the zeros stay below the limit, so it is the inflated size that must be
             // counted, and inflating has to stop once the limit is passed.
             server.answer(200, gzipOfZeros(256u << 20), {{"Content-Encoding", "gzip"}},
                           "application/octet-stream");
             return server.url();
         },
         "remoteconfig: fetch failed: the answer is larger than 1048576 bytes"},
        {"redirect to a file",
         [&] {
             // The target exists and could be read, so only a check of the scheme keeps a server
             // from making the client open local files.
             server.redirect("file://" + (dataDir / "deep.json").string());
             return server.url("/moved");
         },
         "remoteconfig: fetch failed: the server redirected to an address that is not http(s)"},
        {"drips",
         [&] {
             // Has to be the last case that uses /config, because dripping cannot be switched off
             // again.
             server.drip();
             return server.url();
         },
         "remoteconfig: fetch failed: no complete answer within 0.5 s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The half second bounds the whole fetch. It has to be long enough for the other cases to
        // fail for their own reasons and short enough to keep the dripping case quick.
        auto service = makeService(c.prepare(), false, 0.5);
        service->setDefaults({{"intfreq", 60}});
        // Drops lines from creating the service, so the count of one below covers the fetch and
        // the activation alone.
        Log::take();
        EXPECT_EQ(fetchNow(*service), TaskOutcome::Faulted);
        EXPECT_EQ(service->info().reason, FetchFailureReason::Error);
        service->activate();
        EXPECT_EQ(number(*service, "intfreq"), 60);
        const std::vector<std::string> lines = Log::take();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].rfind(c.line, 0), 0u) << lines[0];
        // The path of the refused field could run to 100,000 levels, so the message has to shorten
        // it.
        EXPECT_LT(lines[0].size(), 300u);
    }
}

TEST_F(RemoteConfigServiceTest, RedirectsAreFollowedToHttpAddresses) {
    ConfigServer server;
    server.answer(200, R"({"intfreq": 7})");
    // A Location without scheme and host, which the client must resolve against the address it
    // asked.
    server.redirect("/config");
    auto service = makeService(server.url("/moved"));
    EXPECT_EQ(fetchNow(*service), TaskOutcome::Completed);
    service->activate();
    EXPECT_EQ(number(*service, "intfreq"), 7);

    server.redirect(server.url("/moved"));  // to itself, forever
    EXPECT_EQ(fetchNow(*service), TaskOutcome::Faulted);
    EXPECT_EQ(Log::take().back(), "remoteconfig: fetch failed: too many redirects");
}

// The HTTP client is never built for an address beyond its bounds (a 20,000-character host overflowed its
// stack), neither the one asked for nor one a server redirects to.
TEST_F(RemoteConfigServiceTest, AddressesBeyondTheBoundsFailTheFetchBeforeAnyRequest) {
    // 5,000 characters are well over the bound of 253 named in the message. The same host is used
    // directly and as a redirect target, and the two messages differ so that a log shows which of
    // them was too long.
    const std::string longHost = std::string(5'000, 'a');
    auto direct = makeService("http://" + longHost + "/config");
    EXPECT_EQ(fetchNow(*direct), TaskOutcome::Faulted);
    EXPECT_EQ(Log::take().back(),
              "remoteconfig: fetch failed: the address has a host longer than 253 characters");

    ConfigServer server;
    server.redirect("http://" + longHost + "/config");
    auto redirected = makeService(server.url("/moved"));
    EXPECT_EQ(fetchNow(*redirected), TaskOutcome::Faulted);
    EXPECT_EQ(
        Log::take().back(),
        "remoteconfig: fetch failed: the server redirected to an address that has a host longer than 253 "
        "characters");
}

// A window run that quits while a fetch hangs must end at once: the service lets go of the fetch, which
// completes as Cancelled. (Headless runs fetch inside settle() on the main thread, bounded by the deadline.)
TEST_F(RemoteConfigServiceTest, DestructionNeverWaitsForTheNetwork) {
    ConfigServer server;
    server.drip();
    std::optional<TaskOutcome> outcome;
    // An hour, so that the deadline cannot be what ends the fetch.
    auto service = makeService(server.url(), false, 3600);
    // The loop below waits until the request has reached the server, so the service is destroyed
    // with the fetch truly in flight and not still waiting to start.
    service->fetch(0, [&](TaskOutcome o) { outcome = o; });
    while (server.requests < 1) std::this_thread::yield();
    // There is no settle() after this, so the callback must have run by the time the destructor
    // returns. The outcome is read on the next line.
    service.reset();
    EXPECT_EQ(outcome, TaskOutcome::Cancelled);
}

TEST_F(RemoteConfigServiceTest, SavedValuesBeyondTheLimitsAreIgnoredAndKept) {
    const std::string deep = "{\"a\": " + std::string(100'000, '[') + std::string(100'000, ']') + "}";
    writeConfigFile(dataDir / "remote-config.json", deep);
    auto service = makeService("");
    // The defaults must still take effect after the saved file was refused, just as if there had
    // been none.
    service->setDefaults({{"intfreq", 60}});
    const std::vector<std::string> lines = Log::take();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("remoteconfig: ignoring remote-config.json: field a[0][0]", 0), 0u) << lines[0];
    EXPECT_EQ(number(*service, "intfreq"), 60);
    EXPECT_EQ(readConfigFile(dataDir / "remote-config.json"), deep);

    // mkfifo fails on a name already in use, so the file makes way first. The pipe has no writer,
    // so the service must look at the file's type before it opens it.
    fs::remove(dataDir / "remote-config.json");
    ASSERT_EQ(::mkfifo((dataDir / "remote-config.json").c_str(), 0600), 0);
    makeService("");  // would block forever opening the pipe
    EXPECT_EQ(Log::take(),
              (std::vector<std::string>{"remoteconfig: ignoring remote-config.json: is not a regular file"}));
}

}  // namespace
