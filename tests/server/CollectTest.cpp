// The collect endpoint against both databases: batches stored once whatever is resent, refusals that
// store nothing, keys checked and never logged.
#include "ServerFixture.h"

namespace {

using Json = nlohmann::json;

std::vector<Json> numbered(int first, int count) {
    std::vector<Json> list;
    for (int i = first; i < first + count; ++i) list.push_back(event("finished_level_" + std::to_string(i)));
    return list;
}

std::vector<std::string> names(const std::vector<EventRow>& rows) {
    std::vector<std::string> list;
    for (const EventRow& row : rows) list.push_back(row.name);
    return list;
}

class CollectTest : public ServerFixture {};

TEST_P(CollectTest, ABatchIsStoredAsRowsAndAResendIsAcknowledgedAndDropped) {
    const std::string body = batchBody("install-a", "analytics", 0, 120, numbered(1, 3));
    for (int send = 0; send < 3; ++send) {
        const auto answer = post(body);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 200);
        EXPECT_EQ(Json::parse(answer->body).value("duplicate", false), send > 0);
    }
    const std::vector<EventRow> rows = events();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].install, "install-a");
    EXPECT_EQ(rows[0].stream, "analytics");
    EXPECT_EQ(rows[0].from, 0u);
    EXPECT_EQ(rows[0].to, 120u);
    EXPECT_EQ(rows[2].seq, 2);
    EXPECT_EQ(rows[0].time, "2026-06-01T10:00:00.000");
    EXPECT_EQ(names(rows),
              (std::vector<std::string>{"finished_level_1", "finished_level_2", "finished_level_3"}));
    EXPECT_EQ(Json::parse(rows[0].params), Json::object());
}

TEST_P(CollectTest, ParametersAreKeptInTheirOrder) {
    const std::string params = R"({"ad_platform":"x","ad_source":"y\u0000","value":0.0123,"currency":"USD"})";
    const std::string body = R"({"stream":"analytics","from":0,"to":50,"install":"i","write_key":")" +
                             std::string(testWriteKey) +
                             R"(","events":[{"time":"t","event":"ad_impression","params":)" + params + "}]}";
    ASSERT_EQ(post(body)->status, 200);
    const std::vector<EventRow> rows = events();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].params, params);
}

// How each resend of a stream's bytes is taken, after [0, 100) with 2 events and [100, 200) with 2 events
// were stored.
TEST_P(CollectTest, OverlappingRangesAreDroppedStoredAsTheirTailOrRefused) {
    ASSERT_EQ(post(batchBody("i", "analytics", 0, 100, numbered(1, 2)))->status, 200);
    ASSERT_EQ(post(batchBody("i", "analytics", 100, 200, numbered(3, 2)))->status, 200);
    struct Case {
        const char* what;
        uint64_t from, to;
        int first, count;
        int status;
        int stored;
    };
    const Case cases[] = {
        {"the same range again", 100, 200, 3, 2, 200, 0},
        {"a shorter resend from a stored start", 0, 60, 1, 1, 200, 0},
        {"two stored ranges resent as one", 0, 200, 1, 4, 200, 0},
        {"a start inside a stored range", 50, 150, 2, 2, 409, 0},
        {"the stored range with another event count", 0, 100, 1, 3, 409, 0},
        {"a resend that grew past the stored ranges", 100, 300, 3, 4, 200, 2},
        {"then the grown part on its own", 200, 300, 5, 2, 200, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto answer = post(batchBody("i", "analytics", c.from, c.to, numbered(c.first, c.count)));
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, c.status);
        if (c.status == 200) {
            EXPECT_EQ(Json::parse(answer->body)["stored"], c.stored);
        }
    }
    std::vector<std::string> expected;
    for (int i = 1; i <= 6; ++i) expected.push_back("finished_level_" + std::to_string(i));
    EXPECT_EQ(names(events()), expected);
}

// A stream sent again from its start in batches of other sizes (its .ack was lost): the lines fill each
// batch's range, so the server knows where each event starts and stores exactly the events it lacks.
TEST_P(CollectTest, ABatchStartingInsideAStoredRangeStoresTheLinesAfterIt) {
    std::vector<std::string> lines;
    for (int i = 1; i <= 6; ++i)
        lines.push_back(R"({"time":"2026-06-01T10:00:0)" + std::to_string(i) +
                        R"(.000","event":"finished_level_)" + std::to_string(i) + R"(","params":{}})" +
                        std::string(static_cast<size_t>(i), ' '));
    std::vector<uint64_t> offsets = {0};
    for (const std::string& line : lines) offsets.push_back(offsets.back() + line.size() + 1);
    const auto send = [&](size_t first, size_t end) {
        std::string body = R"({"stream":"analytics","from":)" + std::to_string(offsets[first]) + R"(,"to":)" +
                           std::to_string(offsets[end]) + R"(,"install":"i","write_key":")" + testWriteKey +
                           R"(","events":[)";
        for (size_t i = first; i < end; ++i) body += (i > first ? "," : "") + lines[i];
        const auto answer = post(body + "]}");
        EXPECT_TRUE(answer);
        EXPECT_EQ(answer->status, 200);
        return Json::parse(answer->body)["stored"].get<int>();
    };
    EXPECT_EQ(send(0, 2), 2);
    EXPECT_EQ(send(2, 5), 3);
    EXPECT_EQ(send(0, 3), 0);  // the first three lines again: all stored
    EXPECT_EQ(send(3, 6), 1);  // lines 4 to 6, of which only 6 is new
    std::vector<std::string> expected;
    for (int i = 1; i <= 6; ++i) expected.push_back("finished_level_" + std::to_string(i));
    EXPECT_EQ(names(events()), expected);
}

TEST_P(CollectTest, InstallsAndStreamsAreKeptApart) {
    // The same range of another install or another stream is new, and a batch can't reach into others.
    for (const auto& [install, stream] : std::vector<std::pair<std::string, std::string>>{
             {"a", "analytics"}, {"b", "analytics"}, {"a", "attribution"}}) {
        const auto answer = post(batchBody(install, stream, 0, 100, numbered(1, 2)));
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 200);
        EXPECT_EQ(Json::parse(answer->body)["stored"], 2);
    }
    EXPECT_EQ(events("a").size(), 4u);
    EXPECT_EQ(events("b").size(), 2u);
}

TEST_P(CollectTest, BadBatchesAreRefusedAndStoreNothing) {
    std::string deep = "{\"install\":\"i\",\"stream\":\"analytics\",\"from\":0,\"to\":9,\"write_key\":\"" +
                       std::string(testWriteKey) + "\",\"events\":[{\"event\":\"x\",\"params\":{\"a\":";
    for (int i = 0; i < 70; ++i) deep += "[";
    for (int i = 0; i < 70; ++i) deep += "]";
    deep += "}}]}";
    std::string large = batchBody("i", "analytics", 0, 9, {event(std::string(200, 'x'))});
    large.insert(large.size() - 2,
                 ",{\"event\":\"y\",\"params\":{\"pad\":\"" + std::string(1 << 20, 'p') + "\"}}");
    struct Case {
        const char* what;
        std::string body;
        int status;
    };
    const Case cases[] = {
        {"not JSON", "{\"install\":", 400},
        {"not an object", "[1,2]", 400},
        {"no install", R"({"stream":"analytics","from":0,"to":9,"events":[]})", 400},
        {"an install id with a quote", batchBody("a'b", "analytics", 0, 9, numbered(1, 1)), 400},
        {"an install id of 65 bytes", batchBody(std::string(65, 'a'), "analytics", 0, 9, numbered(1, 1)),
         400},
        {"a stream name in capitals", batchBody("i", "Analytics", 0, 9, numbered(1, 1)), 400},
        {"an empty range", batchBody("i", "analytics", 9, 9, numbered(1, 1)), 400},
        {"a range backwards", batchBody("i", "analytics", 9, 3, numbered(1, 1)), 400},
        {"an offset beyond 2^63", batchBody("i", "analytics", 0, 1ull << 63, numbered(1, 1)), 400},
        {"an event that is not an object", batchBody("i", "analytics", 0, 9, {Json(3)}), 400},
        {"an event without a name", batchBody("i", "analytics", 0, 9, {Json{{"time", "t"}}}), 400},
        {"parameters that are a list",
         batchBody("i", "analytics", 0, 9, {Json{{"event", "e"}, {"params", {1}}}}), 400},
        {"nested deeper than 64", deep, 400},
        {"over 1 MiB", large, 413},
        {"no write key", batchBody("i", "analytics", 0, 9, numbered(1, 1), nullptr), 401},
        {"a wrong write key",
         batchBody("i", "analytics", 0, 9, numbered(1, 1), "write-key-of-the-tests-012345678X"), 401},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto answer = post(c.body);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, c.status);
    }
    EXPECT_TRUE(events().empty());
    for (const std::string& line : log())
        EXPECT_EQ(line.find("write-key-of-the-tests"), std::string::npos) << line;
}

TEST_P(CollectTest, TheWriteKeyMayComeInAHeaderWhichMustThenBeRight) {
    const std::string keyless = batchBody("i", "analytics", 0, 9, numbered(1, 1), nullptr);
    EXPECT_EQ(post(keyless, {{"X-Write-Key", "not-the-write-key-at-all-0000000"}})->status, 401);
    EXPECT_TRUE(events().empty());
    EXPECT_EQ(post(keyless, {{"X-Write-Key", testWriteKey}})->status, 200);
    EXPECT_EQ(events().size(), 1u);
}

TEST_P(CollectTest, ACompressedBodyIsRefusedUnread) {
    const auto answer =
        post(batchBody("i", "analytics", 0, 9, numbered(1, 1)), {{"Content-Encoding", "gzip"}});
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 415);
    EXPECT_TRUE(events().empty());
}

TEST_P(CollectTest, TheMetricsCountRequestsBatchesAndRejects) {
    const std::string body = batchBody("i", "analytics", 0, 100, numbered(1, 2));
    post(body);
    post(body);
    post("nonsense");
    httplib::Client c = client();
    EXPECT_EQ(c.Get("/metrics")->status, 401);
    const auto metrics = c.Get("/metrics", {{"Authorization", std::string("Bearer ") + testOperatorToken}});
    ASSERT_TRUE(metrics);
    ASSERT_EQ(metrics->status, 200);
    const std::string& text = metrics->body;
    for (const char* line :
         {"mergearmy_http_requests_total{endpoint=\"/v1/collect\",status=\"200\"} 2",
          "mergearmy_http_requests_total{endpoint=\"/v1/collect\",status=\"400\"} 1",
          "mergearmy_batches_total{outcome=\"stored\"} 1", "mergearmy_batches_total{outcome=\"duplicate\"} 1",
          "mergearmy_events_stored_total 2", "mergearmy_collect_rejects_total{reason=\"malformed\"} 1",
          "mergearmy_store_seconds_count 2", "# TYPE mergearmy_store_seconds histogram"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
}

TEST_P(CollectTest, ConcurrentResendsOfOneBatchStoreItOnce) {
    const std::string body = batchBody("i", "analytics", 0, 100, numbered(1, 5));
    std::vector<std::thread> senders;
    std::atomic<int> acknowledged = 0;
    for (int i = 0; i < 12; ++i)
        senders.emplace_back([&] {
            const auto answer = post(body);
            if (answer && answer->status == 200) ++acknowledged;
        });
    for (std::thread& t : senders) t.join();
    EXPECT_EQ(acknowledged, 12);
    EXPECT_EQ(events().size(), 5u);
}

INSTANTIATE_TEST_SUITE_P(Databases, CollectTest, testing::Values(Backend::Sqlite, Backend::Postgres),
                         backendName);

}  // namespace
