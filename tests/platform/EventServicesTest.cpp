/*
 * Checks three event services, analytics, attribution and app events, that each write JSON lines
 * to a file of their own and enter the same events in a shared journal. The fixture gives each
 * service its options: a file named after the service, a fixed clock and the journal. Tests call a
 * service, then compare its return values with the file, the journal and the captured log. The log
 * is one shared list, so it is emptied before and after each test.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "TempDir.h"

#include "platform/analytics/AnalyticsService.h"
#include "platform/analytics/AppEventsService.h"
#include "platform/analytics/AttributionService.h"
#include "platform/analytics/EventJournal.h"
#include "platform/engine/Log.h"

namespace {

namespace fs = std::filesystem;
using OrderedJson = nlohmann::ordered_json;

class EventServicesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Echo is switched off for the test and back on in TearDown, as the setting is shared by
        // the whole process.
        Log::setEcho(false);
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
        // The clock and the journal are reached through the fixture, so a service must not outlive
        // it; the tests keep theirs as locals.
        options.now = [this] { return now; };
        options.journal = &journal;
        return options;
    }
    // Parses each line by itself, so a torn or joined line makes the parse throw and fails the
    // test. The ordered JSON type keeps keys as written, which lets tests compare dump() text.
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

    TempDir temp{"events"};
    const fs::path dir = temp.path();
    // The quarter second shows that milliseconds are written: 4.25 s becomes "04.250".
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
    // An event without parameters still gets an empty object.
    EXPECT_EQ(written[0].dump(),
              R"({"time":"2026-06-01T10:00:04.250","event":"finished_level_3","params":{}})");
    // Numbers stay numbers and strings stay strings, in the order they were passed.
    EXPECT_EQ(written[1]["params"].dump(), R"({"ad_platform":"ours","value":0.0125,"currency":"USD"})");

    const std::vector<EventJournal::Entry> recorded = journal.take();
    ASSERT_EQ(recorded.size(), 2u);
    EXPECT_EQ(recorded[1].service, "analytics");
    EXPECT_EQ(recorded[1].name, "ad_impression");
    EXPECT_EQ(recorded[1].params, written[1]["params"]);
    // take() empties the journal, so a second call finds nothing.
    EXPECT_TRUE(journal.take().empty());
}

TEST_F(EventServicesTest, EventsThatCanNotBeRecordedAreRefusedAloudAndNotJournalled) {
    AnalyticsService analytics(sink("analytics"));
    // An empty name is refused, whatever the state of the file.
    EXPECT_FALSE(analytics.logEvent(""));
    fs::create_directories(dir / "events" / "analytics.jsonl");  // a folder in the file's place
    EXPECT_FALSE(analytics.logEvent("rateus_closed"));
    const std::vector<std::string> log = Log::take();
    // One line for each of the two refusals.
    EXPECT_EQ(log.size(), 2u);
    EXPECT_TRUE(anyLogLineHas(log, "rateus_closed was not recorded")) << testing::PrintToString(log);
    EXPECT_TRUE(journal.take().empty());
}

TEST_F(EventServicesTest, AttributionTracksOnlyOnceStartedAndDropsATransactionItHasSeen) {
    // The same text serves as event token and as transaction id below, so it turns up in both
    // places in the file.
    const Secret token("abc123"), appToken("appsecret123");
    AttributionConfig config;
    config.appToken = appToken;
    config.environment = AttributionEnvironment::Production;
    {
        // The block ends this service before the next one starts, so the second can know of
        // earlier transactions only from what is on disk.
        AttributionService attribution(sink("attribution"));
        EXPECT_FALSE(attribution.trackEvent({token, token}));  // not started
        // A refused start does not stop a later one with a proper config.
        EXPECT_FALSE(attribution.start(AttributionConfig{}));  // no app token
        ASSERT_TRUE(attribution.start(config));
        EXPECT_TRUE(attribution.trackEvent({token, token}));
        EXPECT_TRUE(attribution.trackEvent({token, Secret()}));  // a repeated event has no id
        // The caller gets true for a duplicate too; only the file and the journal show that it was
        // dropped.
        EXPECT_TRUE(attribution.trackEvent({token, token}));     // taken, and dropped
    }
    {
        AttributionService attribution(sink("attribution"));  // the next process on the same data dir
        ASSERT_TRUE(attribution.start(config));
        EXPECT_TRUE(attribution.trackEvent({token, token}));
    }
    const std::vector<OrderedJson> written = lines("attribution");
    // Four events were accepted after the starts, but two carried an id already seen: one in the
    // same service, one after the restart.
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[0]["event"], "abc123");
    EXPECT_EQ(written[0]["params"].dump(), R"({"transaction_id":"abc123"})");
    EXPECT_EQ(written[1]["params"].dump(), "{}");
    // Dropped duplicates are missing from the journal as well, which both services shared.
    EXPECT_EQ(journal.take().size(), 2u);

    const std::vector<std::string> log = Log::take();
    EXPECT_TRUE(anyLogLineHas(log, "started in the production environment"));
    // The tokens belong in the event file but must stay out of every log line.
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
        // Each case starts without the files of the one before.
        fs::remove_all(dir / "events");
        AttributionService attribution(sink("attribution"));
        AttributionConfig config;
        config.appToken = Secret("appsecret123");
        config.logLevel = c.level;
        config.allowSuppressLogLevel = c.allowSuppress;
        // Empties the log so that only this case's lines are judged.
        Log::take();
        ASSERT_TRUE(attribution.start(config));
        // With no token the event is refused at every level; the level decides only whether a line
        // says so.
        EXPECT_FALSE(attribution.trackEvent({Secret(), Secret()}));
        const std::vector<std::string> log = Log::take();
        EXPECT_EQ(anyLogLineHas(log, "started"), c.startLine) << static_cast<int>(c.level);
        EXPECT_EQ(anyLogLineHas(log, "without a token"), c.errorLine) << static_cast<int>(c.level);
    }
}

TEST_F(EventServicesTest, AppEventsWaitForInitialisationThenRecordActivationAndEvents) {
    AppEventsService appEvents(sink("appevents"));
    // Dropped, not queued: it does not show up in the file after init either.
    appEvents.logAppEvent("Level Started", std::nullopt, {{"level", "3"}});  // ignored: not initialised
    EXPECT_FALSE(appEvents.isInitialized());
    int completions = 0;
    // The callback runs before init returns, as the count checked right after shows. The service
    // already counts as initialised inside it, since the activation made there is recorded.
    appEvents.init([&] {
        ++completions;
        appEvents.activateApp();
    });
    EXPECT_TRUE(appEvents.isInitialized());
    EXPECT_EQ(completions, 1);
    appEvents.logAppEvent("Level Complete", std::nullopt, {{"level", "3"}});
    appEvents.logAppEvent("Purchase", 1.5, {{"content", "gold"}});

    const std::vector<OrderedJson> written = lines("appevents");
    // The activation and the two events after init.
    ASSERT_EQ(written.size(), 3u);
    EXPECT_EQ(written[0]["event"], AppEventsService::activationEvent);
    EXPECT_EQ(written[1]["event"], "Level Complete");
    EXPECT_EQ(written[1]["params"].dump(), R"({"level":"3"})");
    // The optional sum is written as "value" after the caller's own parameters; without one, the
    // key is left out, as in the line before.
    EXPECT_EQ(written[2]["params"].dump(), R"({"content":"gold","value":1.5})");
    EXPECT_TRUE(anyLogLineHas(Log::take(), "Level Started was ignored"));
}

}  // namespace
