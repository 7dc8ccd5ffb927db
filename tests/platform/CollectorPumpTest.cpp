#include "platform/analytics/CollectorPump.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>

#include "NumberedEvents.h"
#include "TempDir.h"
#include "platform/analytics/EventFile.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using Answer = AsyncHttpPoster::Answer;

// The network as the test plays it: posts wait until the test answers them, or, with answerAtOnce, are
// answered before post() returns.
struct FakeNetwork {
    struct Pending {
        Json body;
        std::function<void(const Answer&)> done;  // empty once answered or dropped
    };
    std::vector<Pending> posts;
    std::optional<Answer> answerAtOnce;
    int drops = 0;

    size_t inFlight() const {
        size_t count = 0;
        for (const Pending& p : posts) count += p.done ? 1 : 0;
        return count;
    }
    void answer(int status) {
        answer(Answer{status, status == 0 ? "could not connect to the collector" : ""});
    }
    void answer(const Answer& given) {
        for (Pending& p : posts) {
            if (!p.done) continue;
            auto done = std::move(p.done);
            p.done = nullptr;
            done(given);
            return;
        }
        ADD_FAILURE() << "no post in flight to answer";
    }
};

class FakeAsyncPoster : public AsyncHttpPoster {
  public:
    explicit FakeAsyncPoster(std::shared_ptr<FakeNetwork> network) : network_(std::move(network)) {}
    ~FakeAsyncPoster() override { dropAll(); }
    void post(const std::string&, const std::string& body, const std::string& contentType,
              std::function<void(const Answer&)> done) override {
        EXPECT_EQ(contentType, "application/json");
        network_->posts.push_back({Json::parse(body), std::move(done)});
        if (network_->answerAtOnce) network_->answer(*network_->answerAtOnce);
    }
    void dropAll() override {
        ++network_->drops;
        for (FakeNetwork::Pending& p : network_->posts) p.done = nullptr;
    }

  private:
    std::shared_ptr<FakeNetwork> network_;
};

class CollectorPumpTest : public ::testing::Test {
  protected:
    std::unique_ptr<CollectorPump> makePump(size_t maxLines = 100) {
        CollectorPump::Options options;
        options.url = "https://collector.example/collect";
        options.poster = std::make_unique<FakeAsyncPoster>(network);
        options.now = [this] { return now; };
        options.report = [this](const std::string& line) { reports.push_back(line); };
        options.firstRetrySeconds = 1;
        options.maxRetrySeconds = 8;
        options.maxBatchLines = maxLines;
        options.postDeadlineSeconds = 10;
        auto pump = std::make_unique<CollectorPump>(std::move(options));
        pump->addStream("analytics", file);
        return pump;
    }
    void appendEvents(int from, int count) { numberedevents::append(file, from, count); }
    // Frames of 1/60 s until the clock reaches t.
    void pumpUntil(CollectorPump& pump, double t) {
        while (now < t) {
            pump.pump();
            now += 1.0 / 60;
        }
        pump.pump();
    }
    // The events of the posts answered well, in the order they were posted.
    std::vector<std::string> accepted() const {
        std::vector<std::string> names;
        for (size_t i = 0; i < network->posts.size(); ++i)
            if (!failed.count(i))
                for (const Json& e : network->posts[i].body["events"]) names.push_back(e["event"]);
        return names;
    }
    static std::vector<std::string> names(int from, int count) { return numberedevents::names(from, count); }

    TempDir temp{"collector-pump"};
    const fs::path file = temp / "analytics.jsonl";
    std::shared_ptr<FakeNetwork> network = std::make_shared<FakeNetwork>();
    double now = 100;
    std::set<size_t> failed;  // indexes of the posts the test answered with a failure
    std::vector<std::string> reports;
};

TEST_F(CollectorPumpTest, OnePostIsInFlightAtATimeAndEachLineGoesOutOnceAlsoAfterARestart) {
    appendEvents(0, 250);
    {
        auto pump = makePump(100);
        for (int batch = 0; batch < 3; ++batch) {
            for (int frame = 0; frame < 5; ++frame) pump->pump();  // frames while the answer is on its way
            ASSERT_EQ(network->posts.size(), batch + 1u);
            ASSERT_EQ(network->inFlight(), 1u);
            network->answer(200);
        }
        pump->pump();
        EXPECT_EQ(network->posts.size(), 3u);
    }
    EXPECT_EQ(network->posts[1].body["from"], network->posts[0].body["to"]);
    EXPECT_EQ(accepted(), names(0, 250));
    EXPECT_EQ(EventFile::readAck(file), EventFile::size(file));

    // The next run sends only what came after, and only once it is told of it.
    auto pump = makePump();
    pump->pump();
    EXPECT_EQ(network->posts.size(), 3u);
    appendEvents(250, 2);
    pump->pump();
    EXPECT_EQ(network->posts.size(), 3u);
    pump->notify();
    pump->pump();
    ASSERT_EQ(network->posts.size(), 4u);
    network->answer(200);
    EXPECT_EQ(accepted(), names(0, 252));
}

TEST_F(CollectorPumpTest, AFailedPostIsTriedAgainOnlyOnceItsPauseHasPassedOnTheClock) {
    appendEvents(0, 3);
    auto pump = makePump();
    pump->pump();
    const double pauses[] = {1, 2, 4, 8, 8};  // doubling up to the cap
    for (size_t i = 0; i < std::size(pauses); ++i) {
        ASSERT_EQ(network->posts.size(), i + 1);
        failed.insert(i);
        network->answer(i % 2 ? 0 : 503);
        const double failedAt = now;
        appendEvents(3 + static_cast<int>(i), 1);  // new lines do not cut the pause short
        pump->notify();
        pumpUntil(*pump, failedAt + pauses[i] - 0.02);
        EXPECT_EQ(network->posts.size(), i + 1) << "too early after failure " << i;
        pumpUntil(*pump, failedAt + pauses[i]);
        EXPECT_EQ(network->posts.size(), i + 2) << "not again after failure " << i;
        // The same batch again, not one grown by the lines appended since.
        EXPECT_EQ(network->posts.back().body["from"], 0);
        EXPECT_EQ(network->posts.back().body["to"], network->posts.front().body["to"]);
    }
    network->answer(200);
    EXPECT_EQ(accepted(), names(0, 3));
    pump->pump();
    ASSERT_EQ(network->posts.size(), 7u);  // no pause after a delivery
    network->answer(200);
    EXPECT_EQ(accepted(), names(0, 8));
    EXPECT_EQ(EventFile::readAck(file), EventFile::size(file));
    appendEvents(8, 1);
    pump->notify();
    pump->pump();
    ASSERT_EQ(network->posts.size(), 8u);
    network->answer(200);
    EXPECT_EQ(accepted(), names(0, 9));
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_NE(reports[0].find("HTTP 503"), std::string::npos) << reports[0];
    EXPECT_NE(reports[1].find("after 5 failed attempts"), std::string::npos) << reports[1];
}

TEST_F(CollectorPumpTest, APostUnansweredByItsDeadlineIsDroppedAndTriedAgain) {
    appendEvents(0, 2);
    {
        auto pump = makePump();
        pumpUntil(*pump, now + 10 - 0.02);
        EXPECT_EQ(network->drops, 0);
        pumpUntil(*pump, now + 0.02);
        EXPECT_EQ(network->drops, 1);
        EXPECT_EQ(network->inFlight(), 0u);
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_NE(reports[0].find("took too long"), std::string::npos) << reports[0];
        EXPECT_EQ(EventFile::readAck(file), 0u);

        pumpUntil(*pump, now + 1);  // the first retry pause
        ASSERT_EQ(network->posts.size(), 2u);
        EXPECT_EQ(network->posts[1].body["from"], 0);
    }
    // Gone with its post in flight: that post is dropped and stays unacknowledged for the next run.
    EXPECT_EQ(network->inFlight(), 0u);
    EXPECT_EQ(EventFile::readAck(file), 0u);
    auto pump = makePump();
    pump->pump();
    ASSERT_EQ(network->posts.size(), 3u);
    EXPECT_EQ(network->posts[2].body["from"], 0);
    network->answer(200);
    EXPECT_EQ(EventFile::readAck(file), EventFile::size(file));
}

// The browser answers an address it can't post to before its post() returns.
TEST_F(CollectorPumpTest, AnAnswerThatComesBeforePostReturnsIsTaken) {
    appendEvents(0, 5);
    network->answerAtOnce = Answer{200, ""};
    auto pump = makePump(2);
    for (int frame = 0; frame < 4; ++frame) pump->pump();
    EXPECT_EQ(network->posts.size(), 3u);  // a batch a frame, then nothing left
    EXPECT_EQ(accepted(), names(0, 5));

    network->answerAtOnce = Answer{0, "the collector address is not http:// or https://"};
    appendEvents(5, 1);
    pump->notify();
    pump->pump();
    pump->pump();
    EXPECT_EQ(network->posts.size(), 4u);  // waiting out the pause
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("not http"), std::string::npos) << reports[0];
}

}  // namespace
