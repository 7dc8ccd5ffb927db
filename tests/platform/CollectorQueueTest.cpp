#include "platform/analytics/CollectorQueue.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "TempDir.h"
#include "platform/analytics/EventFile.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

void append(const fs::path& file, const std::string& prefix, int from, int count) {
    EventFile events(file);
    std::string problem;
    for (int i = from; i < from + count; ++i)
        ASSERT_TRUE(events.append(Json{{"event", prefix + std::to_string(i)}}.dump(), &problem)) << problem;
}

std::vector<std::string> eventNames(const Json& body) {
    std::vector<std::string> names;
    for (const Json& e : body["events"]) names.push_back(e["event"]);
    return names;
}

class CollectorQueueTest : public ::testing::Test {
  protected:
    CollectorQueue makeQueue(size_t maxLines = 100, uint64_t compactAfterBytes = 1 << 20,
                             CollectorQueue::Options options = {}) {
        options.compactAfterBytes = compactAfterBytes;
        options.report = [this](const std::string& line) { reports.push_back(line); };
        options.firstRetrySeconds = 1;
        options.maxRetrySeconds = 4;
        options.maxBatchLines = maxLines;
        return CollectorQueue(std::move(options));
    }

    TempDir temp{"collector-queue"};
    const fs::path a = temp / "a.jsonl";
    const fs::path b = temp / "b.jsonl";
    std::vector<std::string> reports;
};

TEST_F(CollectorQueueTest, StreamsTakeTurnsInBatchesThatCarryTheirRangeAndFields) {
    append(a, "a", 0, 5);
    append(b, "b", 0, 3);
    CollectorQueue queue = makeQueue(2);
    queue.addStream("a", a, {{"app_token", "first"}});
    queue.addStream("b", b);
    queue.addStream("a", a, {{"app_token", "second"}});  // the fields are replaced, the stream stays one

    std::vector<std::string> order;
    std::map<std::string, uint64_t> expectedFrom;
    while (std::optional<CollectorQueue::Post> post = queue.next()) {
        const Json body = Json::parse(post->body);
        const std::string stream = body["stream"];
        order.push_back(stream + ":" + std::to_string(body["events"].size()));
        EXPECT_EQ(body["from"], expectedFrom[stream]);
        EXPECT_EQ(body["from"], post->from);
        EXPECT_EQ(body["to"], post->to);
        EXPECT_EQ(body.value("app_token", ""), stream == "a" ? "second" : "");
        expectedFrom[stream] = post->to;
        ASSERT_TRUE(queue.answered(*post, {200, ""}));
        ASSERT_LT(order.size(), 10u);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"a:2", "b:2", "a:2", "b:1", "a:1"}));
    EXPECT_TRUE(queue.delivered());
    EXPECT_EQ(EventFile::readAck(a), EventFile::size(a));
    EXPECT_EQ(EventFile::readAck(b), EventFile::size(b));

    // An event goes out as its line has it, its fields in their order.
    const std::string line = R"({"time":"t","event":"b3","params":{"z":1,"a":0.006}})";
    EventFile events(b);
    std::string problem;
    ASSERT_TRUE(events.append(line, &problem)) << problem;
    EXPECT_FALSE(queue.delivered());
    std::optional<CollectorQueue::Post> post = queue.next();
    ASSERT_TRUE(post);
    EXPECT_NE(post->body.find(R"("events":[)" + line + "]"), std::string::npos) << post->body;
    EXPECT_TRUE(reports.empty());
}

TEST_F(CollectorQueueTest, AFailedAnswerKeepsTheBatchWhileThePauseDoublesUpToItsCap) {
    append(a, "a", 0, 2);
    CollectorQueue queue = makeQueue();
    queue.addStream("a", a);
    struct Attempt {
        HttpPoster::Answer answer;
        double pauseAfter;
    };
    const Attempt attempts[] = {
        {{503, ""}, 1}, {{0, "could not connect"}, 2}, {{500, ""}, 4}, {{404, ""}, 4}, {{0, "timed out"}, 4}};
    for (const Attempt& attempt : attempts) {
        std::optional<CollectorQueue::Post> post = queue.next();
        ASSERT_TRUE(post);
        EXPECT_EQ(post->from, 0u);
        EXPECT_FALSE(queue.answered(*post, attempt.answer));
        EXPECT_EQ(queue.retryPause(), attempt.pauseAfter) << attempt.answer.status;
        EXPECT_EQ(EventFile::readAck(a), 0u);
    }
    std::optional<CollectorQueue::Post> post = queue.next();
    ASSERT_TRUE(post);
    EXPECT_TRUE(queue.answered(*post, {204, ""}));
    EXPECT_EQ(queue.retryPause(), 1);
    EXPECT_FALSE(queue.next());

    ASSERT_EQ(reports.size(), 2u);  // once when it starts failing, once when it gets through again
    EXPECT_NE(reports[0].find("HTTP 503"), std::string::npos) << reports[0];
    EXPECT_NE(reports[0].find("retrying in 1 s"), std::string::npos) << reports[0];
    EXPECT_NE(reports[1].find("after 5 failed attempts"), std::string::npos) << reports[1];
}

// Broken lines are passed over; a batch with nothing else is acknowledged on the spot, so the collector
// never gets an empty one.
TEST_F(CollectorQueueTest, BrokenLinesArePassedOverAndABatchOfThemOnlyIsAcknowledgedWithoutAPost) {
    EventFile events(a);
    std::string problem;
    const std::string tooDeep = "{\"a\":" + std::string(64, '[') + std::string(64, ']') + "}";
    for (const std::string& line : {std::string("not json"), std::string("[1]"), std::string("{} {}"),
                                    std::string("{\"event\":\"\xff\"}"),  // not UTF-8
                                    std::string("{\"n\":1e999}"), tooDeep})
        ASSERT_TRUE(events.append(line, &problem));
    // Just within the bounds: 64 levels in all.
    const std::string deepest = "{\"a\":" + std::string(63, '[') + std::string(63, ']') + "}";
    ASSERT_TRUE(events.append(deepest, &problem));
    CollectorQueue queue = makeQueue(10);
    queue.addStream("a", a);
    std::optional<CollectorQueue::Post> post = queue.next();
    ASSERT_TRUE(post);
    EXPECT_EQ(Json::parse(post->body)["events"], Json::array({Json::parse(deepest)}));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("passed over 6 broken line(s)"), std::string::npos) << reports[0];
    ASSERT_TRUE(queue.answered(*post, {200, ""}));
    reports.clear();

    ASSERT_TRUE(events.append("not json", &problem));
    EXPECT_FALSE(queue.next());
    EXPECT_EQ(EventFile::readAck(a), EventFile::size(a));
    ASSERT_EQ(reports.size(), 1u);

    append(a, "a", 0, 1);
    std::optional<CollectorQueue::Post> later = queue.next();
    ASSERT_TRUE(later);
    EXPECT_EQ(eventNames(Json::parse(later->body)), std::vector<std::string>{"a0"});
}

// A collector that drops a batch whose "from" it has seen before, and keeps the events of the others.
struct CollectorByFrom {
    std::set<uint64_t> seen;
    std::vector<std::string> events;
    void take(const CollectorQueue::Post& post) {
        if (seen.insert(post.from).second)
            for (const std::string& name : eventNames(Json::parse(post.body))) events.push_back(name);
    }
};

// A batch posted again is the one posted before, whatever came after it: a retry, or a later run's post
// after the process was killed with the batch in flight, also once more lines were appended meanwhile. So
// a collector that knows a batch by its "from" loses nothing.
TEST_F(CollectorQueueTest, ABatchPostedAgainIsTheSameBatch) {
    enum class Then { Failed, KilledAfterTheCollectorTookIt, KilledBeforeItGotThere };
    for (const Then then :
         {Then::Failed, Then::KilledAfterTheCollectorTookIt, Then::KilledBeforeItGotThere}) {
        fs::remove(a);
        fs::remove(EventFile::ackPath(a));
        CollectorByFrom collector;
        append(a, "a", 0, 3);
        std::optional<CollectorQueue::Post> first, again;
        {
            CollectorQueue queue = makeQueue();
            queue.addStream("a", a);
            first = queue.next();
            ASSERT_TRUE(first);
            if (then != Then::KilledBeforeItGotThere) collector.take(*first);
            if (then == Then::Failed) {
                EXPECT_FALSE(queue.answered(*first, {503, ""}));
                append(a, "a", 3, 3);
                again = queue.next();
            }
        }
        CollectorQueue queue = makeQueue();
        queue.addStream("a", a);
        if (then != Then::Failed) {
            append(a, "a", 3, 3);
            again = queue.next();
        }
        ASSERT_TRUE(again);
        EXPECT_EQ(again->from, first->from);
        EXPECT_EQ(again->to, first->to);
        EXPECT_EQ(again->body, first->body);
        for (std::optional<CollectorQueue::Post> post = again; post; post = queue.next()) {
            collector.take(*post);
            ASSERT_TRUE(queue.answered(*post, {200, ""}));
        }
        EXPECT_EQ(collector.events, (std::vector<std::string>{"a0", "a1", "a2", "a3", "a4", "a5"}));
    }
}

// Delivered lines leave the file, and the offsets go on from where they were, across a restart too: each
// batch starts where the one before it ended.
TEST_F(CollectorQueueTest, DeliveredLinesLeaveTheFileWhileTheOffsetsGoOn) {
    append(a, "a", 0, 7);
    const uint64_t appended = EventFile::size(a);
    std::vector<std::string> got;
    uint64_t to = 0;
    for (int run = 0; run < 2; ++run) {
        CollectorQueue queue = makeQueue(2, 1);
        queue.addStream("a", a);
        for (int batch = 0; batch < 2; ++batch) {
            std::optional<CollectorQueue::Post> post = queue.next();
            if (!post) break;
            EXPECT_EQ(post->from, to);
            to = post->to;
            for (const std::string& name : eventNames(Json::parse(post->body))) got.push_back(name);
            ASSERT_TRUE(queue.answered(*post, {200, ""}));
            EXPECT_EQ(EventFile::size(a), appended - to);  // what is left, only
            EXPECT_EQ(EventFile::readAck(a), to);
        }
    }
    EXPECT_EQ(got, (std::vector<std::string>{"a0", "a1", "a2", "a3", "a4", "a5", "a6"}));
    EXPECT_EQ(to, appended);
    EXPECT_TRUE(reports.empty());
}

// An .ack that can't be written (here: a folder in the way of its new copy) is reported, but a run of such
// failures takes the first few lines and then one that counts the rest, once writing works again.
TEST_F(CollectorQueueTest, AnAckThatCanNotBeWrittenIsReportedWithoutFlooding) {
    append(a, "a", 0, 10);
    const fs::path inTheWay = EventFile::ackPath(a).string() + ".tmp";
    fs::create_directories(inTheWay);
    CollectorQueue queue = makeQueue(1);
    queue.addStream("a", a);
    int posts = 0;
    while (std::optional<CollectorQueue::Post> post = queue.next()) {
        ASSERT_TRUE(queue.answered(*post, {200, ""}));
        ASSERT_LT(++posts, 20);
    }
    EXPECT_EQ(posts, 10);  // once each: this run remembers what was taken
    EXPECT_EQ(reports.size(), static_cast<size_t>(FailureReport::linesInFull));
    fs::remove(inTheWay);
    append(a, "a", 10, 1);
    ASSERT_TRUE(queue.next());
    ASSERT_EQ(reports.size(), FailureReport::linesInFull + 1u);
    // Twice a batch: its range before the post, and its acknowledgement.
    EXPECT_EQ(reports.back().rfind("collector: 17 more acknowledgements were not kept (cannot write ", 0), 0u)
        << reports.back();
}

// For our own server every batch names the install and carries the write key, ahead of the stream's own
// fields; a range it refuses as conflicting (409) is passed over with one line, where a collector of no
// such promise has its batch retried as any other refusal.
TEST_F(CollectorQueueTest, BatchFieldsGoInEveryBatchAndAConflictIsPassedOverOnlyWhenAsked) {
    append(a, "a", 0, 3);
    append(b, "b", 0, 1);
    CollectorQueue::Options liveOps;
    liveOps.batchFields = {{"install", "0123abcd"}, {"write_key", "k"}};
    liveOps.passOverConflicts = true;
    CollectorQueue queue = makeQueue(1, 1 << 20, liveOps);
    queue.addStream("a", a);
    queue.addStream("b", b, {{"app_token", "t"}});

    std::vector<std::string> taken;
    const int answers[] = {200, 409, 409, 200};
    for (int status : answers) {
        std::optional<CollectorQueue::Post> post = queue.next();
        ASSERT_TRUE(post);
        const nlohmann::ordered_json body = nlohmann::ordered_json::parse(post->body);
        std::vector<std::string> keys;
        for (const auto& [key, value] : body.items()) keys.push_back(key);
        if (body["stream"] == "b")
            EXPECT_EQ(keys, (std::vector<std::string>{"stream", "from", "to", "install", "write_key",
                                                      "app_token", "events"}));
        else
            EXPECT_EQ(keys,
                      (std::vector<std::string>{"stream", "from", "to", "install", "write_key", "events"}));
        EXPECT_EQ(body["install"], "0123abcd");
        EXPECT_TRUE(queue.answered(*post, {status, ""})) << status;
        if (status == 200) taken.push_back(eventNames(Json::parse(post->body)).at(0));
    }
    EXPECT_EQ(taken, (std::vector<std::string>{"a0", "a2"}));
    EXPECT_FALSE(queue.next()) << "the refused ranges are not posted again";
    EXPECT_EQ(EventFile::readAck(a), EventFile::size(a));
    EXPECT_EQ(EventFile::readAck(b), EventFile::size(b));
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_NE(reports[0].find("of the stream b lie (HTTP 409)"), std::string::npos) << reports[0];
    EXPECT_NE(reports[1].find("bytes 15 to 30 of the stream a"), std::string::npos) << reports[1];

    // Without the promise a 409 is one more failed attempt.
    append(temp / "c.jsonl", "c", 0, 1);
    CollectorQueue other = makeQueue();
    other.addStream("c", temp / "c.jsonl");
    std::optional<CollectorQueue::Post> post = other.next();
    ASSERT_TRUE(post);
    EXPECT_EQ(Json::parse(post->body).count("install"), 0u);
    EXPECT_FALSE(other.answered(*post, {409, ""}));
    EXPECT_EQ(other.next()->from, 0u);
}

}  // namespace
