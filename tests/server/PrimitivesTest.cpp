// The server's building blocks on their own: the hash, the assignment, times, the overlap rule, the batch
// reader, the intervals, the experiments file and the charts.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "charts/SvgChart.h"
#include "charts/XmlText.h"
#include "server/Assignment.h"
#include "server/BatchPlan.h"
#include "server/CollectBatch.h"
#include "server/ExperimentFile.h"
#include "server/Intervals.h"
#include "server/Sha256.h"
#include "server/UtcTime.h"

namespace {

TEST(Sha256, MatchesTheStandardsTestVectors) {
    EXPECT_EQ(Sha256::hex(Sha256::of("")),
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(Sha256::hex(Sha256::of("abc")),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // These 56 bytes leave too little of a 64-byte block for the closing marker byte and the
    // 8-byte length, so the padding spills into a second block, which "abc" never makes it do.
    EXPECT_EQ(Sha256::hex(Sha256::of("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    // A million bytes are exactly 15625 blocks of 64, so the padding makes a block of its own
    // after many rounds of carried state.
    EXPECT_EQ(Sha256::hex(Sha256::of(std::string(1000000, 'a'))),
              "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
    // RFC 4231, test case 2.
    EXPECT_EQ(Sha256::hex(Sha256::hmac("Jefe", "what do ya want for nothing?")),
              "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
}

// Variants are named by their position, so {1, 3, 0} gives v0 with weight 1, v1 with weight 3 and
// v2 with weight 0. The name is a parameter because the assignment depends on it as well as on the
// install.
Experiment experimentOf(std::vector<uint64_t> weights, const std::string& name = "test") {
    Experiment e{name, 0, 10, {}};
    for (size_t i = 0; i < weights.size(); ++i)
        e.variants.push_back({"v" + std::to_string(i), weights[i], {}});
    return e;
}

TEST(Assignment, IsFixedByTheInstallAndTheExperimentAndFollowsTheWeights) {
    // Pinned: a change of the rule would move every install of a running experiment to another variant.
    const Experiment halves = experimentOf({1, 1});
    EXPECT_EQ(Assignment::variantOf(halves, "install-0")->name, "v1");
    EXPECT_EQ(Assignment::variantOf(halves, "install-1")->name, "v1");
    EXPECT_EQ(Assignment::variantOf(halves, "install-2")->name, "v0");
    const Experiment weighted = experimentOf({1, 3, 0});
    std::map<std::string, int> counts;
    // The ids are fixed texts, so the counts come out the same on each run. The tolerance of 0.015
    // is about five standard deviations of a share of 0.25 among 20000 installs.
    for (int i = 0; i < 20000; ++i)
        ++counts[Assignment::variantOf(weighted, "install-" + std::to_string(i))->name];
    EXPECT_NEAR(counts["v0"] / 20000.0, 0.25, 0.015);
    EXPECT_NEAR(counts["v1"] / 20000.0, 0.75, 0.015);
    // A weight of 0 must never be drawn. count() looks the name up without adding it, which
    // counts["v2"] would do.
    EXPECT_EQ(counts.count("v2"), 0u);
    // Another experiment shuffles anew: the installs of v0 here are not those of v0 there.
    const Experiment other = experimentOf({1, 3, 0}, "other");
    int same = 0;
    for (int i = 0; i < 2000; ++i) {
        const std::string id = "install-" + std::to_string(i);
        same += Assignment::variantOf(weighted, id)->name == Assignment::variantOf(other, id)->name;
    }
    // Two independent shuffles agree when both give v0 (1/16) or both give v1 (9/16), together
    // 0.625. If the experiment's name did not enter the rule, the share would be 1.
    EXPECT_NEAR(same / 2000.0, 0.25 * 0.25 + 0.75 * 0.75, 0.04);
}

TEST(UtcTime, ReadsOnlyRealTimesOfItsOneShape) {
    EXPECT_EQ(UtcTime::parse("1970-01-01T00:00:00Z"), 0);
    EXPECT_EQ(UtcTime::parse("2027-01-01T00:00:00Z"), 1798761600);
    // The last second of a leap day: 21243 whole days since 1970 times 86400, plus 86399. A missed
    // leap day would shift it by 86400.
    EXPECT_EQ(UtcTime::parse("2028-02-29T23:59:59Z"), 1835481599);
    // Calendar and shape are both checked: 2027 has no 29 February, there is no month 13 or hour
    // 24, and the T, the Z and the two-digit month are required.
    for (const char* bad : {"2027-02-29T00:00:00Z", "2027-13-01T00:00:00Z", "2027-01-01T24:00:00Z",
                            "2027-01-01 00:00:00Z", "2027-01-01T00:00:00", "2027-1-01T00:00:00Z", ""})
        EXPECT_FALSE(UtcTime::parse(bad)) << bad;
    EXPECT_EQ(UtcTime::format(1835481599), "2028-02-29T23:59:59Z");
    // dayOf counts whole days from 1970-01-01 as day 0 and drops the time of day. Unlike the texts
    // parse() takes here, its text has a fraction of a second and no Z.
    EXPECT_EQ(UtcTime::dayOf("1970-01-02T10:00:45.550"), 1);
    EXPECT_FALSE(UtcTime::dayOf("01.06.2026 10:00:00"));
}

// Without the lines' lengths only chains of stored ranges from the batch's start are understood.
TEST(BatchPlan, WithoutLineOffsetsFollowsChainsFromTheStart) {
    using A = BatchPlan::Action;
    const std::vector<StoredRange> stored = {{0, 100, 2}, {100, 200, 3}, {300, 400, 1}};
    struct Case {
        uint64_t from, to, n;
        A action;
        // Both are compared only when the action is Store; in the other rows the zeros are
        // fillers. skip is how many of the batch's first events are already stored.
        uint64_t storeFrom, skip;
    };
    // Worked rows: 0-250 with 7 events follows 0-100 and 100-200, which hold 5, so the last 2 are
    // stored from 200. 0-50 with 1 event fits inside a stored range of 2 and is a duplicate, but
    // with 3 events it cannot fit. 50-150 starts in the middle of a range, 0-350 meets 300-400
    // after a gap at 200, and 100-250 with 2 events has fewer than the 3 already stored for its
    // first part.
    const Case cases[] = {
        {0, 100, 2, A::Duplicate, 0, 0}, {0, 200, 5, A::Duplicate, 0, 0}, {0, 50, 1, A::Duplicate, 0, 0},
        {100, 250, 5, A::Store, 200, 3}, {0, 250, 7, A::Store, 200, 5},   {0, 100, 3, A::Conflict, 0, 0},
        {50, 150, 2, A::Conflict, 0, 0}, {0, 350, 9, A::Conflict, 0, 0},  {100, 250, 2, A::Conflict, 0, 0},
        {0, 50, 3, A::Conflict, 0, 0},   {200, 300, 4, A::Store, 200, 0},
    };
    for (const Case& c : cases) {
        std::vector<StoredRange> overlapping;
        // Ranges are half-open, so one that only touches the batch does not overlap: 200-300 gets
        // neither 100-200 nor 300-400 and is stored whole. decide() is handed overlapping ranges
        // only, in ascending order.
        for (const StoredRange& r : stored)
            if (r.to > c.from && r.from < c.to) overlapping.push_back(r);
        const BatchPlan plan = BatchPlan::decide(overlapping, c.from, c.to, c.n, {});
        SCOPED_TRACE(std::to_string(c.from) + "-" + std::to_string(c.to) + " with " + std::to_string(c.n));
        EXPECT_EQ(plan.action, c.action);
        if (c.action == A::Store) {
            // An assertion that ends the test, because the lines below read pieces[0].
            ASSERT_EQ(plan.pieces.size(), 1u);
            EXPECT_EQ(plan.pieces[0].from, c.storeFrom);
            EXPECT_EQ(plan.pieces[0].to, c.to);
            EXPECT_EQ(plan.pieces[0].first, c.skip);
            EXPECT_EQ(plan.pieces[0].count, c.n - c.skip);
        }
    }
}

// With lines of 9 bytes (10 with the newline) filling the batch, it is cut along the stored ranges.
TEST(BatchPlan, WithLineOffsetsStoresWhatLiesOutsideTheStoredRanges) {
    using A = BatchPlan::Action;
    const std::vector<StoredRange> stored = {{0, 30, 3}, {50, 70, 2}};
    struct Case {
        const char* what;
        uint64_t from, to;
        A action;
        std::vector<std::pair<uint64_t, uint64_t>> pieces;  // from, to
    };
    // Worked rows: 20-60 is four lines, of which the first and the last are stored, leaving 30-50.
    // 0-100 is cut into two pieces around 50-70. The lines of 25-55 end at 35, 45 and 55, so the
    // stored end at 30 falls inside a line and no clean cut exists.
    const Case cases[] = {
        {"a batch starting inside a stored range", 20, 60, A::Store, {{30, 50}}},
        {"a batch over both", 0, 100, A::Store, {{30, 50}, {70, 100}}},
        {"a stored range again", 0, 30, A::Duplicate, {}},
        {"lines that don't meet a stored range's end", 25, 55, A::Conflict, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<StoredRange> overlapping;
        for (const StoredRange& r : stored)
            if (r.to > c.from && r.from < c.to) overlapping.push_back(r);
        // Each batch's length is a multiple of 10, so the lines fill it exactly. The lengths
        // handed over are 9, since they leave out the newline.
        const size_t n = static_cast<size_t>((c.to - c.from) / 10);
        const BatchPlan plan = BatchPlan::decide(overlapping, c.from, c.to, n, std::vector<uint64_t>(n, 9));
        EXPECT_EQ(plan.action, c.action);
        ASSERT_EQ(plan.pieces.size(), c.pieces.size());
        for (size_t i = 0; i < c.pieces.size(); ++i) {
            EXPECT_EQ(plan.pieces[i].from, c.pieces[i].first);
            EXPECT_EQ(plan.pieces[i].to, c.pieces[i].second);
            // first is an index into the batch's events, not a byte position: the piece 70-100 of
            // the batch 0-100 begins at event 7 and counts 3.
            EXPECT_EQ(plan.pieces[i].first, (c.pieces[i].first - c.from) / 10);
            EXPECT_EQ(plan.pieces[i].count, (c.pieces[i].second - c.pieces[i].first) / 10);
        }
    }
    // A stored range inside the batch with another number of events than the batch has there.
    EXPECT_EQ(BatchPlan::decide({{0, 30, 2}}, 0, 50, 5, std::vector<uint64_t>(5, 9)).action, A::Conflict);
}

TEST(CollectBatch, ReadsTheQueuesFormatAndNamesWhatIsWrong) {
    std::string problem;
    const auto batch = CollectBatch::parse(
        R"({"stream":"attribution","from":10,"to":90,"app_token":"abc","environment":"production",)"
        R"("install":"x-1","events":[{"time":"2026-06-01T10:00:00.000","event":"e","params":{"b":1,"a":"\u0000"}}]})",
        &problem);
    ASSERT_TRUE(batch) << problem;
    EXPECT_EQ(batch->stream, "attribution");
    EXPECT_EQ(batch->from, 10u);
    EXPECT_EQ(batch->to, 90u);
    EXPECT_FALSE(batch->writeKey);
    ASSERT_EQ(batch->events.size(), 1u);
    // b stays before a, so the keys keep the body's order instead of being sorted, and the escaped
    // NUL stays escaped. In an event's name or time the same character is refused below.
    EXPECT_EQ(batch->events[0].params, R"({"b":1,"a":"\u0000"})");
    // Each event's text as the body has it, blanks included, as the game copied its line.
    const auto spaced = CollectBatch::parse(
        R"({"events":[1],"stream":"s","from":0,"to":31,"install":"i","events":[ {"event":"a,]"},{"event":"b"}  ]})",
        &problem);
    ASSERT_TRUE(spaced) << problem;
    // The blank before the first event counts with it (1 + 15) and the two after the second with
    // that one (13 + 2). The comma and bracket inside "a,]" must not end an event, and the lengths
    // belong to the later "events", not to the first one, [1].
    EXPECT_EQ(spaced->lineBytes, (std::vector<uint64_t>{16, 15}));
    const std::pair<const char*, const char*> bad[] = {
        {R"({"stream":"s","from":0,"to":1,"install":"i","events":[{"event":"a\u0000b"}]})",
         "events[0].event is not a name"},
        {R"({"stream":"s","from":-1,"to":1,"install":"i","events":[]})", "\"from\" is not a whole number"},
        {R"({"stream":"s","from":0.5,"to":1,"install":"i","events":[]})", "\"from\" is not a whole number"},
        {R"({"stream":"s","from":0,"to":1,"install":"i","write_key":7,"events":[]})",
         "\"write_key\" is not a text"},
        {R"({"stream":"s","from":0,"to":1,"install":"i","events":[{"event":"e","time":"\u0000"}]})",
         "events[0].time is not a date-time text"},
    };
    for (const auto& [body, phrase] : bad) {
        EXPECT_FALSE(CollectBatch::parse(body, &problem)) << body;
        // Only a part of the message is pinned, enough to name the field at fault and, for an
        // event, its index.
        EXPECT_NE(problem.find(phrase), std::string::npos) << problem;
    }
}

TEST(Intervals, MatchPublishedValues) {
    // Wilson: 0 of 10 and 8 of 10 (Newcombe 1998, table I).
    Interval w = Intervals::wilson(0, 10);
    EXPECT_NEAR(w.high, 0.2775, 5e-4);
    w = Intervals::wilson(8, 10);
    EXPECT_NEAR(w.low, 0.4902, 5e-4);
    EXPECT_NEAR(w.high, 0.9433, 5e-4);
    // Newcombe's method 10, his example (a): 56/70 against 48/80 gives 0.0524 to 0.3339.
    const Interval d = Intervals::proportionDifference(48, 80, 56, 70);
    // The difference is the second proportion minus the first: 56/70 - 48/80 = 0.8 - 0.6. Swapping
    // the pairs would turn the sign.
    EXPECT_NEAR(d.estimate, 0.2, 1e-9);
    EXPECT_NEAR(d.low, 0.0524, 5e-4);
    EXPECT_NEAR(d.high, 0.3339, 5e-4);
    // With no trials there is no proportion, so the interval is marked unknown instead of dividing
    // by zero.
    EXPECT_FALSE(Intervals::wilson(0, 0).known);
    // t quantiles against the tables.
    for (const auto& [df, t] : std::vector<std::pair<double, double>>{{1, 12.7062},
                                                                      {2, 4.3027},
                                                                      {10, 2.2281},
                                                                      {16, 2.1199},
                                                                      {30, 2.0423},
                                                                      {60, 2.0003},
                                                                      {1000, 1.9623}})
        EXPECT_NEAR(Intervals::t975(df), t, 2e-3) << df;
    // Welch: two samples of unequal spread; the difference of the means and its interval by hand
    // (variances 2.5 and 10, df = 5.88).
    const Interval m = Intervals::meanDifference({1, 2, 3, 4, 5}, {2, 4, 6, 8, 10});
    EXPECT_NEAR(m.estimate, 3, 1e-12);
    // sqrt(2.5) is the standard error, from 2.5/5 + 10/5 = 2.5; that it equals the first sample's
    // variance is chance. 2.4560 is the t quantile for the fractional df.
    EXPECT_NEAR(m.high - m.estimate, 2.4560 * std::sqrt(2.5), 0.02);
    // A single value has no sample variance (n - 1 is 0), so one such side makes the whole
    // interval unknown.
    EXPECT_FALSE(Intervals::meanDifference({1}, {1, 2}).known);
}

TEST(ExperimentFile, RefusesFilesThatDontHoldUp) {
    const char* valid = R"({"base":{"intfreq":60},"experiments":[{"name":"a","start":"2027-01-01T00:00:00Z",
        "stop":"2027-02-01T00:00:00Z","variants":[{"name":"x","weight":1,"settings":{"intfreq":30}}]}]})";
    std::string problem;
    const auto set = ExperimentFile::parse(valid, &problem);
    ASSERT_TRUE(set) << problem;
    EXPECT_EQ(set->experiments[0].variants[0].settings.at("intfreq"), 30);
    // Each text is paired with a phrase its message must hold. The entry that starts "soon" also
    // has no variants, yet the time must be named. In the last text a and b both run in February
    // and set k to different values, which would leave an install in both with two answers.
    const std::pair<std::string, const char*> bad[] = {
        {"[]", "is not a JSON object"},
        {R"({"base":{"a b":1}})", "not a plain name"},
        {R"({"experiments":[{"name":"a","start":"2027-01-01T00:00:00Z","stop":"2026-01-01T00:00:00Z",
            "variants":[{"name":"x","weight":1}]}]})",
         "stops before it starts"},
        {R"({"experiments":[{"name":"a","start":"2027-01-01T00:00:00Z","stop":"2028-01-01T00:00:00Z",
            "variants":[{"name":"x","weight":0}]}]})",
         "no variant with a weight above 0"},
        {R"({"experiments":[{"name":"a","start":"soon","stop":"2028-01-01T00:00:00Z","variants":[]}]})",
         "a.start is not a time"},
        {R"({"experiments":[{"name":"a<b>","start":"2027-01-01T00:00:00Z","stop":"2028-01-01T00:00:00Z",
            "variants":[{"name":"x","weight":1}]}]})",
         "name is not a name"},
        {std::string(R"({"experiments":[)") +
             R"({"name":"a","start":"2027-01-01T00:00:00Z","stop":"2027-03-01T00:00:00Z",
            "variants":[{"name":"x","weight":1,"settings":{"k":1}}]},
           {"name":"b","start":"2027-02-01T00:00:00Z","stop":"2027-04-01T00:00:00Z",
            "variants":[{"name":"y","weight":1,"settings":{"k":2}}]}]})",
         "experiments a and b both set k"},
    };
    for (const auto& [text, phrase] : bad) {
        EXPECT_FALSE(ExperimentFile::parse(text, &problem)) << text;
        EXPECT_NE(problem.find(phrase), std::string::npos) << problem;
    }
}

TEST(SvgChart, EscapesEveryTextAndLeavesOutWhatIsNotANumber) {
    // The ampersands that the escapes bring in must not be escaped again. \x01 is not allowed in
    // XML 1.0 even as a reference, so it becomes U+FFFD, the three bytes at the end.
    EXPECT_EQ(XmlText::escaped("<a href=\"x\">&'</a>\x01"),
              "&lt;a href=&quot;x&quot;&gt;&amp;&#39;&lt;/a&gt;\xEF\xBF\xBD");
    // Used as a series name, a category and the chart's own texts, so that each way a text enters
    // the markup is tried.
    const std::string evil = "<script>alert(1)</script>";
    const std::string line = SvgChart::line({evil, evil, evil, 400, 200, {}, {}},
                                            {{evil, {{1, 0.5}, {2, NAN}, {3, 0.7}}}, {"empty", {}}});
    EXPECT_EQ(line.find("<script"), std::string::npos);
    EXPECT_NE(line.find("&lt;script&gt;"), std::string::npos);
    EXPECT_EQ(line.find("nan"), std::string::npos);
    EXPECT_NE(line.find("points=\"64.0,"), std::string::npos);  // the line starts at the first point
    // The search resumes one past the first polyline, so a second one would be found. This also
    // shows that the NAN point does not split the series into two lines.
    EXPECT_EQ(line.find("<polyline", line.find("<polyline") + 1), std::string::npos);  // no line for "empty"
    const std::string bars = SvgChart::bars({"t", "", "", 400, 200, {}, {}}, {evil}, {{"s", {{0, -2}}}});
    EXPECT_EQ(bars.find("<script"), std::string::npos);
    // The only value is -2, so a negative value must still give a bar.
    EXPECT_NE(bars.find("class=\"bar\""), std::string::npos);
    const std::vector<double> ticks = SvgChart::ticks(0, 1, 5);
    // Steps of 0.2 from 0 to 1 give six ticks, since both ends count.
    ASSERT_EQ(ticks.size(), 6u);
    for (size_t i = 0; i < ticks.size(); ++i) EXPECT_NEAR(ticks[i], 0.2 * static_cast<double>(i), 1e-12);
}

}  // namespace
