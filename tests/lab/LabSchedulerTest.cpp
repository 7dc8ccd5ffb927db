// The order runs of a sweep start in and how the jobs are kept busy, on a pool of pretended processes
// whose runs take a given time on a clock of their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "lab/LabScheduler.h"

namespace {

class FakePool : public LabScheduler::Pool {
  public:
    explicit FakePool(std::map<int, double> durations) : durations_(std::move(durations)) {}

    bool start(int job, std::string* error) override {
        if (job == refused) {
            *error = "cannot start";
            return false;
        }
        running_.push_back({job, now_ + durations_.at(job)});
        started.push_back(job);
        return true;
    }
    // Jumps to the next end; every run ending then ends. Records how many ran in the stretch before.
    int awaitEnded() override {
        double next = std::min_element(running_.begin(), running_.end(), [](auto& a, auto& b) {
                          return a.second < b.second;
                      })->second;
        busySeconds += static_cast<double>(running_.size()) * (next - now_);
        runningBetweenEnds.push_back(static_cast<int>(running_.size()));
        startedBefore.push_back(started.size());
        now_ = next;
        auto ended =
            std::remove_if(running_.begin(), running_.end(), [&](auto& r) { return r.second <= now_; });
        int count = static_cast<int>(running_.end() - ended);
        running_.erase(ended, running_.end());
        return count;
    }
    double now() const { return now_; }

    int refused = -1;
    std::vector<int> started;
    std::vector<int> runningBetweenEnds;  // in each stretch from one end to the next
    std::vector<size_t> startedBefore;    // runs started when the stretch began
    double busySeconds = 0;

  private:
    std::map<int, double> durations_;
    std::vector<std::pair<int, double>> running_;
    double now_ = 0;
};

TEST(LabSchedulerTest, EveryJobIsBusyWhileThereAreRunsLeftToStart) {
    std::map<int, double> durations;
    std::vector<int> jobs;
    for (int j = 0; j < 20; ++j) {
        durations[j] = 1 + (j * 7) % 5;
        jobs.push_back(j);
    }
    FakePool pool(durations);
    std::string error;
    ASSERT_TRUE(LabScheduler::run(jobs, 6, pool, &error)) << error;
    EXPECT_EQ(pool.started, jobs);
    // Until the last run has started, six run at every moment: a freed job takes the next run at once.
    ASSERT_FALSE(pool.runningBetweenEnds.empty());
    int fullStretches = 0;
    for (size_t i = 0; i < pool.runningBetweenEnds.size(); ++i) {
        SCOPED_TRACE("stretch " + std::to_string(i));
        if (pool.startedBefore[i] < jobs.size()) {
            EXPECT_EQ(pool.runningBetweenEnds[i], 6);
            ++fullStretches;
        } else {
            EXPECT_LE(pool.runningBetweenEnds[i], 6);
        }
    }
    EXPECT_GT(fullStretches, 2);
}

TEST(LabSchedulerTest, TheLongestRunsStartFirstSoNoLongRunIsLeftAloneAtTheEnd) {
    // Eight runs on six jobs, two of them long: in job order the long ones start last and run on alone.
    std::map<int, double> durations = {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 6}, {7, 6}};
    std::vector<int> jobs = {0, 1, 2, 3, 4, 5, 6, 7};
    std::string error;
    FakePool inJobOrder(durations);
    ASSERT_TRUE(LabScheduler::run(jobs, 6, inJobOrder, &error));
    EXPECT_DOUBLE_EQ(inJobOrder.now(), 7);

    std::vector<int> ordered = LabScheduler::longestFirst(jobs, [&](int job) { return durations.at(job); });
    EXPECT_EQ(ordered, (std::vector<int>{6, 7, 0, 1, 2, 3, 4, 5}));  // equal costs keep their order
    FakePool dearestFirst(durations);
    ASSERT_TRUE(LabScheduler::run(ordered, 6, dearestFirst, &error));
    EXPECT_DOUBLE_EQ(dearestFirst.now(), 6);
    // All the work, over the jobs' time: 18 of 6 x 6 against 18 of 6 x 7.
    EXPECT_DOUBLE_EQ(dearestFirst.busySeconds, 18);
    EXPECT_DOUBLE_EQ(inJobOrder.busySeconds, 18);

    // Unknown costs (all the same) leave the order as it was.
    EXPECT_EQ(LabScheduler::longestFirst(jobs, [](int) { return 0.0; }), jobs);
}

TEST(LabSchedulerTest, ARunThatCannotStartStopsTheStartsButTheRunningOnesAreWaitedFor) {
    FakePool pool({{0, 2}, {1, 1}, {2, 1}, {3, 1}});
    pool.refused = 2;
    std::string error;
    EXPECT_FALSE(LabScheduler::run({0, 1, 2, 3}, 2, pool, &error));
    EXPECT_EQ(error, "cannot start");
    EXPECT_EQ(pool.started, (std::vector<int>{0, 1}));
    EXPECT_DOUBLE_EQ(pool.now(), 2);  // job 0 ran to its end
}

}  // namespace
