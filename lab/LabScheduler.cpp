/*
 * Orders jobs by expected cost and feeds them to a Pool, topping up to atOnce after each wait.
 */
#include "lab/LabScheduler.h"

#include <algorithm>

std::vector<int> LabScheduler::longestFirst(const std::vector<int>& jobs,
                                            const std::function<double(int)>& cost) {
    std::vector<std::pair<double, int>> byCost;
    for (int job : jobs) byCost.push_back({cost(job), job});
    std::stable_sort(byCost.begin(), byCost.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<int> ordered;
    for (const auto& entry : byCost) ordered.push_back(entry.second);
    return ordered;
}

bool LabScheduler::run(const std::vector<int>& jobs, int atOnce, Pool& pool, std::string* error) {
    size_t next = 0;
    int running = 0;
    bool ok = true;
    // awaitEnded may return 0, which just brings another wait. atOnce must be at least 1 for
    // anything to start.
    while (next < jobs.size() || running > 0) {
        while (ok && next < jobs.size() && running < atOnce) {
            if (!pool.start(jobs[next], error)) {
                ok = false;
                break;
            }
            ++running;
            ++next;
        }
        // After a failed start no further job is begun; the loop only waits until running is 0.
        if (!ok) next = jobs.size();
        if (running == 0) break;
        running -= pool.awaitEnded();
    }
    return ok;
}
