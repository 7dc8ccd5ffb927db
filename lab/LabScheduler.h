#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

// Which run of a sweep starts when. A run is one seed of one setting and can't be split (it plays from
// level 1 on), so a sweep keeps its jobs busy by starting the next run the moment one ends and by starting
// the longest runs first: a long run started last would run on alone while the other jobs idle.
class LabScheduler {
  public:
    // What the scheduling needs of the processes that run the jobs.
    class Pool {
      public:
        virtual ~Pool() = default;
        // Starts job; false with *error set when it can't.
        virtual bool start(int job, std::string* error) = 0;
        // Waits a while for running jobs to end; returns how many ended (0 when none did yet).
        virtual int awaitEnded() = 0;
    };

    // The jobs ordered by expected cost, the dearest first; jobs of equal (or unknown, 0) cost keep their
    // order.
    static std::vector<int> longestFirst(const std::vector<int>& jobs,
                                         const std::function<double(int)>& cost);
    // Runs every job, at most atOnce at a time, the next as soon as one ends. False with *error set when a
    // job could not be started (those already started are still waited for).
    static bool run(const std::vector<int>& jobs, int atOnce, Pool& pool, std::string* error);
};
