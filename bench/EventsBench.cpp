#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TempDir.h"
#include "platform/analytics/AnalyticsService.h"
#include "platform/analytics/CollectorPump.h"
#include "platform/analytics/CollectorSender.h"

namespace {

// The analytics service as the game logs through it, into "analytics.jsonl" in dir, at a fixed time,
// telling sender of each line.
EventSink::Options analyticsSink(const std::filesystem::path& dir, EventDelivery* sender) {
    EventSink::Options sink;
    sink.service = "analytics";
    sink.file = dir / "analytics.jsonl";
    sink.now = [] { return DateTime::fromFields(2026, 6, 1, 10, 0, 0); };
    sink.sender = sender;
    return sink;
}

// The parameters of an "ad_impression" event, the busiest one.
const AnalyticsService::Params& impressionParams() {
    static const AnalyticsService::Params params{{"ad_platform", std::string("vendor")},
                                                 {"ad_source", std::string("network")},
                                                 {"ad_unit_name", std::string("0000000000000002")},
                                                 {"ad_format", std::string("interstitial")},
                                                 {"value", 0.0042},
                                                 {"currency", std::string("USD")}};
    return params;
}

// Takes every batch at once, as a collector on the same machine would.
class InstantPoster : public HttpPoster {
  public:
    Answer post(const std::string&, const std::string&, const std::string&) override { return {200, ""}; }
};

}  // namespace

// What logging one analytics event costs the frame that logs it: the "ad_impression" event with its six
// parameters appended to its file, with a collector sender delivering on its own thread meanwhile (arg 1) or
// without one (arg 0). Besides the mean, the median and the 99th percentile of single calls in microseconds.
static void BM_AnalyticsLogEvent(benchmark::State& state) {
    TempDir scratch{"eventsbench"};
    std::unique_ptr<CollectorSender> sender;
    if (state.range(0) == 1) {
        CollectorSender::Options delivery;
        delivery.url = "http://127.0.0.1:9/collect";
        delivery.poster = std::make_unique<InstantPoster>();
        sender = std::make_unique<CollectorSender>(std::move(delivery));
        sender->addStream("analytics", scratch.path() / "analytics.jsonl");
    }
    AnalyticsService analytics(analyticsSink(scratch.path(), sender.get()));
    const AnalyticsService::Params& params = impressionParams();
    std::vector<double> micros;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!analytics.logEvent("ad_impression", params)) state.SkipWithError("the event was not recorded");
        micros.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(micros.begin(), micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[micros.size() * 99 / 100];
}
BENCHMARK(BM_AnalyticsLogEvent)->Arg(0)->Arg(1);

namespace {

// Takes every batch before its post() returns, and counts them.
class InstantAsyncPoster : public AsyncHttpPoster {
  public:
    explicit InstantAsyncPoster(int* posts) : posts_(posts) {}
    void post(const std::string&, const std::string&, const std::string&,
              std::function<void(const Answer&)> done) override {
        ++*posts_;
        done({200, ""});
    }
    void dropAll() override {}

  private:
    int* posts_;
};

}  // namespace

// What the page's frame that starts a full batch costs it: the pump reads 100 "ad_impression" lines from the
// file, checks and serialises them into the batch and hands it to the browser's fetch (here a stand-in that
// answers at once, so the .ack is written in the same call). The lines are appended untimed.
static void BM_CollectorPumpFullBatch(benchmark::State& state) {
    TempDir scratch{"pumpbench"};
    int posts = 0;
    double now = 0;
    CollectorPump::Options delivery;
    delivery.url = "http://127.0.0.1:9/collect";
    delivery.poster = std::make_unique<InstantAsyncPoster>(&posts);
    delivery.now = [&now] { return now; };
    CollectorPump pump(std::move(delivery));
    pump.addStream("analytics", scratch.path() / "analytics.jsonl");
    AnalyticsService analytics(analyticsSink(scratch.path(), &pump));
    const AnalyticsService::Params& params = impressionParams();
    int batches = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < 100; ++i) analytics.logEvent("ad_impression", params);
        now += 1.0 / 60;
        state.ResumeTiming();
        pump.pump();
        ++batches;
    }
    pump.pump();  // nothing may be left over: every frame took its whole batch
    if (posts != batches) state.SkipWithError("the frames did not each post one full batch");
}
BENCHMARK(BM_CollectorPumpFullBatch);
