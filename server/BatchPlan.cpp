#include "server/BatchPlan.h"

BatchPlan BatchPlan::decide(const std::vector<StoredRange>& overlapping, uint64_t from, uint64_t to,
                            uint64_t n) {
    if (overlapping.empty()) return {Action::StoreAll, from, 0};
    uint64_t reached = from, skip = 0;
    for (const StoredRange& range : overlapping) {
        if (reached >= to) break;
        if (range.from != reached) return {Action::Conflict, 0, 0};
        reached = range.to;
        skip += range.events;
    }
    if (reached >= to) {
        // The batch lies within the chain. Ending where a stored range ends, it must hold that many
        // events; cut shorter (an older client's smaller batch), it holds fewer.
        const bool fits = reached == to ? skip == n : skip >= n;
        return fits ? BatchPlan{Action::Duplicate, 0, 0} : BatchPlan{Action::Conflict, 0, 0};
    }
    if (skip > n) return {Action::Conflict, 0, 0};
    return {Action::StoreTail, reached, skip};
}
