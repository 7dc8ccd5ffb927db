#include "platform/analytics/CollectorSender.h"

#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <mutex>

#include "CollectorServer.h"
#include "NumberedEvents.h"
#include "RawAnswerServer.h"
#include "TempDir.h"
#include "platform/analytics/EventFile.h"
#include "platform/analytics/HttplibPoster.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using namespace std::chrono_literals;

// Answers posts from a list of statuses (then 200), and keeps every body it was given.
class FakePoster : public HttpPoster {
  public:
    struct Shared {
        std::mutex mutex;
        std::deque<int> statuses;
        std::vector<Json> bodies;  // every post, answered well or not
        std::vector<std::string> urls;
    };
    explicit FakePoster(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}
    Answer post(const std::string& url, const std::string& body, const std::string& contentType) override {
        EXPECT_EQ(contentType, "application/json");
        std::lock_guard lock(shared_->mutex);
        shared_->bodies.push_back(Json::parse(body));
        shared_->urls.push_back(url);
        if (shared_->statuses.empty()) return {200, ""};
        const int status = shared_->statuses.front();
        shared_->statuses.pop_front();
        return {status, status == 0 ? "could not connect to the collector" : ""};
    }

  private:
    std::shared_ptr<Shared> shared_;
};

class CollectorSenderTest : public ::testing::Test {
  protected:
    std::unique_ptr<CollectorSender> makeSender(size_t maxLines = 100) {
        CollectorSender::Options options;
        options.url = url;
        options.poster = std::make_unique<FakePoster>(posts);
        options.report = [this](const std::string& line) {
            std::lock_guard lock(reportMutex);
            reports.push_back(line);
        };
        options.firstRetrySeconds = 0.01;
        options.maxRetrySeconds = 0.04;
        options.maxBatchLines = maxLines;
        auto sender = std::make_unique<CollectorSender>(std::move(options));
        sender->addStream("analytics", file, {{"app_token", "apptoken1234"}});
        return sender;
    }
    void appendEvents(int from, int count) { numberedevents::append(file, from, count); }
    // The events of the posts the collector took, in the order it took them.
    std::vector<std::string> accepted() {
        std::lock_guard lock(posts->mutex);
        std::vector<std::string> names;
        for (size_t i = 0; i < posts->bodies.size(); ++i)
            if (!failedPost(i))
                for (const Json& e : posts->bodies[i]["events"]) names.push_back(e["event"]);
        return names;
    }
    bool failedPost(size_t index) const { return index < failedPosts; }
    static std::vector<std::string> names(int from, int count) { return numberedevents::names(from, count); }

    TempDir temp{"collector"};
    const fs::path dir = temp.path();
    const fs::path file = dir / "analytics.jsonl";
    // An address with credentials in it, which no report may show.
    std::string url = "https://user:hunter2@collector.example/collect?key=s3cr3t";
    std::shared_ptr<FakePoster::Shared> posts = std::make_shared<FakePoster::Shared>();
    size_t failedPosts = 0;  // the first posts, answered with a failure
    std::mutex reportMutex;
    std::vector<std::string> reports;
};

TEST_F(CollectorSenderTest, EachLineGoesOutOnceInOrderInBoundedBatchesAlsoAfterARestart) {
    appendEvents(0, 250);
    {
        auto sender = makeSender(100);
        ASSERT_TRUE(sender->waitDelivered(10s));
    }
    {
        std::lock_guard lock(posts->mutex);
        ASSERT_EQ(posts->bodies.size(), 3u);
        uint64_t expectedFrom = 0;
        for (const Json& body : posts->bodies) {
            EXPECT_EQ(body["stream"], "analytics");
            EXPECT_EQ(body["app_token"], "apptoken1234");
            EXPECT_EQ(body["from"], expectedFrom);
            expectedFrom = body["to"];
        }
        EXPECT_EQ(posts->bodies[0]["events"].size(), 100u);
        EXPECT_EQ(posts->urls[0], url);
    }
    EXPECT_EQ(accepted(), names(0, 250));
    EXPECT_EQ(EventFile::readAck(file), EventFile::size(file));

    // The next process sends only what came after.
    auto sender = makeSender();
    ASSERT_TRUE(sender->waitDelivered(10s));
    EXPECT_EQ(accepted(), names(0, 250));
    appendEvents(250, 2);
    sender->notify();
    ASSERT_TRUE(sender->waitDelivered(10s));
    EXPECT_EQ(accepted(), names(0, 252));
}

TEST_F(CollectorSenderTest, FailedPostsAreRetriedUntilTakenAndTheReportsHideTheAddress) {
    {
        std::lock_guard lock(posts->mutex);
        posts->statuses = {503, 0, 500};
    }
    failedPosts = 3;
    appendEvents(0, 5);
    auto sender = makeSender();
    ASSERT_TRUE(sender->waitDelivered(10s));
    {
        std::lock_guard lock(posts->mutex);
        ASSERT_EQ(posts->bodies.size(), 4u);
        for (const Json& body : posts->bodies) EXPECT_EQ(body["from"], 0);  // the same batch each time
    }
    EXPECT_EQ(accepted(), names(0, 5));

    std::lock_guard lock(reportMutex);
    ASSERT_EQ(reports.size(), 2u);  // once when it starts failing, once when it gets through again
    EXPECT_NE(reports[0].find("HTTP 503"), std::string::npos) << reports[0];
    EXPECT_NE(reports[1].find("after 3 failed attempts"), std::string::npos) << reports[1];
    for (const std::string& line : reports) {
        for (const char* secret : {"hunter2", "s3cr3t", "collector.example", "apptoken1234"})
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }
}

TEST_F(CollectorSenderTest, BrokenLinesArePassedOverAndReported) {
    appendEvents(0, 1);
    EventFile events(file);
    std::string problem;
    ASSERT_TRUE(events.append("not json", &problem));
    ASSERT_TRUE(events.append("[1,2]", &problem));
    // Nested far deeper than any event: writing it into a batch would overflow the stack.
    ASSERT_TRUE(
        events.append("{\"a\":" + std::string(100'000, '[') + std::string(100'000, ']') + "}", &problem));
    appendEvents(1, 1);
    auto sender = makeSender();
    ASSERT_TRUE(sender->waitDelivered(10s));
    EXPECT_EQ(accepted(), names(0, 2));
    std::lock_guard lock(reportMutex);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("passed over 3 broken line(s)"), std::string::npos) << reports[0];
}

TEST_F(CollectorSenderTest, AnAckThatCanNotBeTrustedResendsFromTheStart) {
    for (const std::string ack : {"garbage\n", "999999\n"}) {  // unreadable; beyond the file's end
        posts->bodies.clear();
        fs::remove(file);
        appendEvents(0, 3);
        std::ofstream(EventFile::ackPath(file), std::ios::binary | std::ios::trunc) << ack;
        auto sender = makeSender();
        ASSERT_TRUE(sender->waitDelivered(10s)) << ack;
        EXPECT_EQ(accepted(), names(0, 3)) << ack;
        EXPECT_EQ(EventFile::readAck(file), EventFile::size(file)) << ack;
    }
}

// Over the network: the collector is down for the first part, a new process takes over, and the collector
// still gets every event once, in order.
TEST_F(CollectorSenderTest, ARealCollectorThatWasDownGetsEveryEventOnceInOrder) {
    const int port = CollectorServer::freePort();
    appendEvents(0, 3);
    std::mutex mutex;
    std::condition_variable failed;
    bool hasFailed = false;
    auto makeReal = [&] {
        CollectorSender::Options options;
        options.url = CollectorServer::url(port);
        options.poster = std::make_unique<HttplibPoster>();
        options.report = [&](const std::string& line) {
            std::lock_guard lock(mutex);
            hasFailed = hasFailed || line.find("could not connect") != std::string::npos;
            failed.notify_all();
        };
        options.firstRetrySeconds = 0.02;
        options.maxRetrySeconds = 0.1;
        auto sender = std::make_unique<CollectorSender>(std::move(options));
        sender->addStream("analytics", file);
        return sender;
    };
    {
        auto sender = makeReal();
        std::unique_lock lock(mutex);
        ASSERT_TRUE(failed.wait_for(lock, 20s, [&] { return hasFailed; }));  // nobody listens
        lock.unlock();
        appendEvents(3, 2);
        sender->notify();
    }
    EXPECT_EQ(EventFile::readAck(file), 0u);

    auto sender = makeReal();
    CollectorServer server(port);
    ASSERT_TRUE(server.listening());
    appendEvents(5, 2);
    sender->notify();
    ASSERT_TRUE(sender->waitDelivered(20s));
    std::vector<std::string> got;
    const auto received = server.events();
    for (const Json& e : received.at("analytics")) got.push_back(e["event"]);
    EXPECT_EQ(got, names(0, 7));
}

// The sender needs the status of an answer only: its body is never read, so a collector that answers with
// one that never ends costs the game no memory and no time.
TEST_F(CollectorSenderTest, OnlyTheStatusOfAnAnswerIsReadHoweverLongItsBodyIs) {
    using Body = RawAnswerServer::Body;
    struct Case {
        const char* head;
        Body body;
        int status;
    };
    const std::vector<Case> cases{
        {"HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\n", Body::Endless, 200},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n", Body::EndlessChunks, 200},
        {"HTTP/1.1 500 Oops\r\nContent-Length: 99999999999\r\n\r\n", Body::Endless, 500},
        {"HTTP/1.1 204 No Content\r\n\r\n", Body::None, 204},
    };
    for (const Case& c : cases) {
        RawAnswerServer server(c.head, c.body);
        HttplibPoster poster(5);
        const HttpPoster::Answer answer = poster.post(server.url(), R"({"events":[]})", "application/json");
        EXPECT_EQ(answer.status, c.status) << c.head << answer.problem;
        // What the server got into the sockets' buffers before the client went away; a client that read
        // the body would have taken gigabytes in the seconds it is given.
        EXPECT_LT(server.sent(), 64u << 20) << c.head;
    }
}

// A collector that answers a byte at a time holds neither a post beyond its deadline nor the sender's end.
TEST_F(CollectorSenderTest, ACollectorThatNeverFinishesItsAnswerHoldsNobody) {
    RawAnswerServer server("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok",
                           RawAnswerServer::Body::HeadByteByByte);
    HttplibPoster poster(0.3);
    const HttpPoster::Answer answer = poster.post(server.url(), "{}", "application/json");
    EXPECT_EQ(answer.status, 0);
    EXPECT_EQ(answer.problem, "the collector took too long to answer");

    appendEvents(0, 1);
    CollectorSender::Options options;
    options.url = server.url();
    options.poster = std::make_unique<HttplibPoster>();  // ten seconds before it would give up by itself
    options.shutdownGraceSeconds = 0.05;
    auto sender = std::make_unique<CollectorSender>(std::move(options));
    sender->addStream("analytics", file);
    while (server.sent() == 0) std::this_thread::yield();
    sender.reset();  // cancels the post in flight
    EXPECT_EQ(EventFile::readAck(file), 0u);
}

}  // namespace

namespace {

// The HTTP client is never built for an address beyond its bounds (a 20,000-character host overflowed its
// stack): the post is refused with a line that shows nothing of the address.
TEST(HttplibPosterTest, AnAddressBeyondTheBoundsIsRefusedBeforeAnyClientIsBuilt) {
    HttplibPoster poster(0.3);
    const struct {
        std::string url;
        std::string problem;
    } cases[] = {
        {"http://" + std::string(20'000, 'a') + "/x", "the collector address is longer than 8192 characters"},
        {"http://" + std::string(5'000, 'a') + "/x",
         "the collector address has a host longer than 253 characters"},
        {"ftp://example.com/x", "the collector address is not http:// or https://"},
    };
    for (const auto& c : cases) {
        const HttpPoster::Answer answer = poster.post(c.url, "{}", "application/json");
        EXPECT_EQ(answer.status, 0);
        EXPECT_EQ(answer.problem, c.problem);
    }
}

}  // namespace
