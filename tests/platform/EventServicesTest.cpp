/*
 * Runs the analytics, app events and attribution services on a temporary folder and checks what
 * they leave behind: JSON lines in an event file, entries in a journal and lines in the log. The
 * fixture gives a service its sink, with a file named after the service, a fixed time and the
 * shared journal. Tests read the file back with lines() and drain the journal and the log with
 * take(), so a take() before a step limits the next check to what that step wrote. The later tests
 * compact the file, fill the disk or cap the file's size, and check which events remain.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "FileSizeLimit.h"
#include "TempDir.h"

#include "platform/analytics/AnalyticsService.h"
#include "platform/analytics/AppEventsService.h"
#include "platform/analytics/AttributionService.h"
#include "platform/analytics/EventFile.h"
#include "platform/analytics/EventJournal.h"
#include "platform/analytics/FailureReport.h"
#include "platform/engine/Log.h"

namespace {

namespace fs = std::filesystem;
using OrderedJson = nlohmann::ordered_json;

class EventServicesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::setEcho(false);
        // The log outlives a single test, so lines left by an earlier one would upset the counts
        // made here.
        Log::take();
    }
    void TearDown() override {
        Log::take();
        Log::setEcho(true);
    }

    EventSink::Options sink(const std::string& service) {
        EventSink::Options options;
        options.service = service;
        options.file = dir / "events" / (service + ".jsonl");
        // Reads the fixture's member at the time of the call. The journal below is borrowed too,
        // so a service must not outlive the fixture; locals of a test body are gone before it.
        options.now = [this] { return now; };
        options.journal = &journal;
        return options;
    }
    // parse throws on a line that is not complete JSON, so reading the file also proves that no
    // fragment is in it. The ordered type keeps keys as written, which lets dump() check their
    // order. A file that does not exist gives an empty list.
    std::vector<OrderedJson> lines(const std::string& service) const {
        std::ifstream in(dir / "events" / (service + ".jsonl"));
        std::vector<OrderedJson> out;
        for (std::string line; std::getline(in, line);) out.push_back(OrderedJson::parse(line));
        return out;
    }
    static bool anyLogLineHas(const std::vector<std::string>& log, const std::string& text) {
        for (const std::string& line : log)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

    // Declared before dir, which is initialised from it: members are built in the order of
    // declaration.
    TempDir temp{"events"};
    const fs::path dir = temp.path();
    // The quarter second is exact in binary and appears as 10:00:04.250 in the written time.
    DateTime now = DateTime::fromFields(2026, 6, 1, 10, 0, 0).plusSeconds(4.25);
    EventJournal journal;
};

TEST_F(EventServicesTest, AnalyticsKeepsTheParametersInOrderWithTheirTypes) {
    AnalyticsService analytics(sink("analytics"));
    EXPECT_TRUE(analytics.logEvent("finished_level_3"));
    EXPECT_TRUE(analytics.logEvent(
        "ad_impression",
        {{"ad_platform", std::string("ours")}, {"value", 0.0125}, {"currency", std::string("USD")}}));

    const std::vector<OrderedJson> written = lines("analytics");
    ASSERT_EQ(written.size(), 2u);
    // An event without parameters still carries an empty params object.
    EXPECT_EQ(written[0].dump(),
              R"({"time":"2026-06-01T10:00:04.250","event":"finished_level_3","params":{}})");
    EXPECT_EQ(written[1]["params"].dump(), R"({"ad_platform":"ours","value":0.0125,"currency":"USD"})");

    const std::vector<EventJournal::Entry> recorded = journal.take();
    ASSERT_EQ(recorded.size(), 2u);
    EXPECT_EQ(recorded[1].service, "analytics");
    EXPECT_EQ(recorded[1].name, "ad_impression");
    EXPECT_EQ(recorded[1].params, written[1]["params"]);
    EXPECT_TRUE(journal.take().empty());
}

TEST_F(EventServicesTest, EventsThatCanNotBeRecordedAreRefusedAloudAndNotJournalled) {
    AnalyticsService analytics(sink("analytics"));
    EXPECT_FALSE(analytics.logEvent(""));
    // Opening a folder for writing fails whatever rights the test runs with, which removed write
    // permission would not ensure.
    fs::create_directories(dir / "events" / "analytics.jsonl");  // a folder in the file's place
    EXPECT_FALSE(analytics.logEvent("rateus_closed"));
    const std::vector<std::string> log = Log::take();
    // One line for each refusal: the empty name and the failed write.
    EXPECT_EQ(log.size(), 2u);
    EXPECT_TRUE(anyLogLineHas(log, "rateus_closed was not recorded")) << testing::PrintToString(log);
    EXPECT_TRUE(journal.take().empty());
}

TEST_F(EventServicesTest, AttributionTracksOnlyOnceStartedAndDropsATransactionItHasSeen) {
    // The same token serves as event token and as transaction id, so one search of the log at the
    // end covers both.
    const Secret token("abc123"), appToken("appsecret123");
    AttributionConfig config;
    config.appToken = appToken;
    config.environment = AttributionEnvironment::Production;
    {
        AttributionService attribution(sink("attribution"));
        EXPECT_FALSE(attribution.trackEvent({token, token}));  // not started
        // A refused start leaves the service able to start with a proper configuration, as the
        // next line does.
        EXPECT_FALSE(attribution.start(AttributionConfig{}));  // no app token
        ASSERT_TRUE(attribution.start(config));
        EXPECT_TRUE(attribution.trackEvent({token, token}));
        EXPECT_TRUE(attribution.trackEvent({token, Secret()}));  // a repeated event has no id
        EXPECT_TRUE(attribution.trackEvent({token, token}));     // taken, and dropped
    }
    {
        // The first service is gone by now, so this one can know the id only from what was left on
        // disk.
        AttributionService attribution(sink("attribution"));  // the next process on the same data dir
        ASSERT_TRUE(attribution.start(config));
        EXPECT_TRUE(attribution.trackEvent({token, token}));
    }
    const std::vector<OrderedJson> written = lines("attribution");
    // Four calls returned true but two wrote a line: the first with the id and the one without an
    // id. A duplicate counts as accepted, so the return value does not tell it from a recorded
    // event; the file and the journal do.
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[0]["event"], "abc123");
    EXPECT_EQ(written[0]["params"].dump(), R"({"transaction_id":"abc123"})");
    EXPECT_EQ(written[1]["params"].dump(), "{}");
    EXPECT_EQ(journal.take().size(), 2u);

    const std::vector<std::string> log = Log::take();
    EXPECT_TRUE(anyLogLineHas(log, "started in the production environment"));
    // The event file holds the token in full, as checked above, but the log must show neither the
    // token nor the app token.
    for (const std::string& line : log) {
        EXPECT_EQ(line.find("abc123"), std::string::npos) << line;
        EXPECT_EQ(line.find("appsecret123"), std::string::npos) << line;
    }
}

TEST_F(EventServicesTest, AttributionLogLevelDecidesWhichOfItsLinesAreWritten) {
    struct Case {
        AttributionLogLevel level;
        bool allowSuppress;
        bool startLine;  // informational
        bool errorLine;
    };
    const std::vector<Case> cases{
        {AttributionLogLevel::Info, false, true, true},
        {AttributionLogLevel::Warn, false, false, true},
        {AttributionLogLevel::Suppress, true, false, false},
        {AttributionLogLevel::Suppress, false, false, false},  // taken as Assert, above every line it writes
    };
    for (const Case& c : cases) {
        // Every case starts without files from the one before.
        fs::remove_all(dir / "events");
        AttributionService attribution(sink("attribution"));
        AttributionConfig config;
        config.appToken = Secret("appsecret123");
        config.logLevel = c.level;
        config.allowSuppressLogLevel = c.allowSuppress;
        Log::take();
        ASSERT_TRUE(attribution.start(config));
        // The level decides which lines are logged, not what is accepted: an event without a token
        // is refused in all four cases.
        EXPECT_FALSE(attribution.trackEvent({Secret(), Secret()}));
        const std::vector<std::string> log = Log::take();
        EXPECT_EQ(anyLogLineHas(log, "started"), c.startLine) << static_cast<int>(c.level);
        EXPECT_EQ(anyLogLineHas(log, "without a token"), c.errorLine) << static_cast<int>(c.level);
    }
}

TEST_F(EventServicesTest, AppEventsWaitForInitialisationThenRecordActivationAndEvents) {
    AppEventsService appEvents(sink("appevents"));
    appEvents.logAppEvent("Level Started", std::nullopt, {{"level", "3"}});  // ignored: not initialised
    EXPECT_FALSE(appEvents.isInitialized());
    int completions = 0;
    // The callback has run by the time init returns, and an activation made inside it is already
    // recorded, so the service has to count as initialised before it calls back.
    appEvents.init([&] {
        ++completions;
        appEvents.activateApp();
    });
    EXPECT_TRUE(appEvents.isInitialized());
    EXPECT_EQ(completions, 1);
    appEvents.logAppEvent("Level Complete", std::nullopt, {{"level", "3"}});
    appEvents.logAppEvent("Purchase", 1.5, {{"content", "gold"}});

    const std::vector<OrderedJson> written = lines("appevents");
    // Activation and the two events after it. The one logged before init is dropped, not kept for
    // later.
    ASSERT_EQ(written.size(), 3u);
    EXPECT_EQ(written[0]["event"], AppEventsService::activationEvent);
    EXPECT_EQ(written[1]["event"], "Level Complete");
    EXPECT_EQ(written[1]["params"].dump(), R"({"level":"3"})");
    // A given value is written after the caller's parameters, under "value"; with nullopt, as in
    // the line before, the key is absent.
    EXPECT_EQ(written[2]["params"].dump(), R"({"content":"gold","value":1.5})");
    EXPECT_TRUE(anyLogLineHas(Log::take(), "Level Started was ignored"));
}

// The attribution service remembers the transactions it tracked apart from the event file, which drops
// the lines a collector took: an id tracked before stays a duplicate after its line is gone.
TEST_F(EventServicesTest, ATransactionTrackedBeforeStaysADuplicateOnceItsLineIsGone) {
    const Secret token("abc123");
    AttributionConfig config;
    config.appToken = Secret("appsecret123");
    const fs::path file = dir / "events" / "attribution.jsonl";
    {
        AttributionService attribution(sink("attribution"));
        ASSERT_TRUE(attribution.start(config));
        ASSERT_TRUE(attribution.trackEvent({token, token}));
    }
    AckRecord ack;
    std::string problem;
    // The default record starts at offset 0, and cutting at the file's full size leaves it empty.
    // Should the duplicate below be written after all, the size would no longer be 0.
    ASSERT_TRUE(EventFile::compact(file, ack, EventFile::size(file), &problem)) << problem;  // delivered
    ASSERT_EQ(EventFile::size(file), 0u);
    AttributionService attribution(sink("attribution"));
    ASSERT_TRUE(attribution.start(config));
    EXPECT_TRUE(attribution.trackEvent({token, token}));
    EXPECT_EQ(EventFile::size(file), 0u);
}

// On a full disk every event is refused, with a few lines and then one that counts the rest once events
// are recorded again; the file keeps whole lines only, so the events after it go out.
TEST_F(EventServicesTest, AFullDiskRefusesEventsWithAFewLinesAndLosesNoLaterOne) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "the web build's file system has no file size limit to fill";
#endif
    AnalyticsService analytics(sink("analytics"));
    AppEventsService appEvents(sink("appevents"));
    // An empty callback is accepted; the service is initialised all the same and records the
    // events below.
    appEvents.init(nullptr);
    AttributionService attribution(sink("attribution"));
    AttributionConfig config;
    config.appToken = Secret("appsecret123");
    ASSERT_TRUE(attribution.start(config));
    struct Service {
        // refused is how a refusal line begins. Analytics and app events name the event there,
        // while attribution leaves its token out.
        std::string name, refused;
        std::function<void(int)> record;
    };
    const std::vector<Service> services{
        {"analytics", "analytics: the event e",
         [&](int i) {
             analytics.logEvent("e" + std::to_string(i), {{"pad", std::string(40, 'x')}});
         }},
        {"appevents", "appevents: the event e",
         [&](int i) {
             appEvents.logAppEvent("e" + std::to_string(i), std::nullopt, {{"pad", std::string(40, 'x')}});
         }},
        {"attribution", "attribution: an event was not tracked",
         [&](int i) {
             attribution.trackEvent({Secret("tok" + std::to_string(i)), Secret()});
         }},
    };
    for (const Service& service : services) {
        // Recorded while there is still room, so the file exists and its size can set the limit;
        // the take() then clears the log for the refusals.
        service.record(0);
        Log::take();
        {
            // Ten bytes are less than any event line, so all 50 writes fail. The limit ends with
            // this block, before event 51 is recorded.
            const FileSizeLimit full(EventFile::size(dir / "events" / (service.name + ".jsonl")) + 10);
            ASSERT_TRUE(full.made());
            for (int i = 1; i <= 50; ++i) service.record(i);
        }
        std::vector<std::string> log = Log::take();
        ASSERT_EQ(log.size(), static_cast<size_t>(FailureReport::linesInFull)) << service.name;
        // rfind from position 0 finds a match only at the very start of the line, so this is a
        // test for a prefix.
        for (const std::string& line : log) EXPECT_EQ(line.rfind(service.refused, 0), 0u) << line;
        service.record(51);
        log = Log::take();
        ASSERT_EQ(log.size(), 1u) << service.name;
        // Of the 50 refused events three were logged in full, which leaves 47 for the line that
        // the next success brings.
        EXPECT_EQ(log[0].rfind(service.name + ": 47 more events were not ", 0), 0u) << log[0];
        const std::vector<OrderedJson> written = lines(service.name);  // each one whole
        // Events 0 and 51. A fragment left by a failed write would have made lines() throw.
        ASSERT_EQ(written.size(), 2u) << service.name;
    }
}

// With nobody to deliver to, a file keeps its newest events and says once each time it drops old ones.
TEST_F(EventServicesTest, WithoutACollectorAFileKeepsItsNewestEvents) {
    EventSink::Options options = sink("analytics");
    options.maxBytesWithoutSender = 2000;
    AnalyticsService analytics(options);
    // A line such as the one for e99 takes 61 bytes with its newline, so 100 events come to about
    // 6000 bytes and pass the cap of 2000 more than once.
    for (int i = 0; i < 100; ++i) ASSERT_TRUE(analytics.logEvent("e" + std::to_string(i)));
    const std::vector<std::string> log = Log::take();
    ASSERT_FALSE(log.empty());
    for (const std::string& line : log)
        EXPECT_NE(line.find("with no collector to take it; its oldest "), std::string::npos) << line;
    const std::vector<OrderedJson> kept = lines("analytics");
    // The extra 100 bytes leave room for one line beyond the cap.
    EXPECT_LE(EventFile::size(options.file), 2000u + 100u);
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(kept.back()["event"], "e99");
    // With the last event at the end and no gap before it, n kept lines start at 100 - n: 30 lines
    // would run from e70 to e99.
    EXPECT_EQ(kept.front()["event"], "e" + std::to_string(100 - kept.size()));
}

}  // namespace
