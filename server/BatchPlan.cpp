/*
 * Works out which events of a batch are new by comparing its byte range with the ranges already
 * stored. decide settles the case without overlap itself, then hands over to cutAlongStored when
 * the line lengths account for the whole range, and to followChain when they do not. The result is
 * only a plan; storing the pieces is left to the caller.
 */
#include "server/BatchPlan.h"

#include <algorithm>
#include <set>

namespace {

using Action = BatchPlan::Action;

BatchPlan conflict() {
    return {Action::Conflict, {}};
}

BatchPlan store(std::vector<BatchPiece> pieces) {
    if (pieces.empty()) return {Action::Duplicate, {}};
    return {Action::Store, std::move(pieces)};
}

// The lines' offsets are known: cut the batch along the stored ranges.
BatchPlan cutAlongStored(const std::vector<StoredRange>& overlapping, uint64_t from, uint64_t to,
                         const std::vector<uint64_t>& lineBytes) {
    std::vector<uint64_t> starts;  // starts[i]: offset of event i; starts[n] == to
    uint64_t at = from;
    // The extra byte is the line's newline: lines of 4 and 6 bytes from offset 100 give the starts
    // 100, 105 and 112.
    for (uint64_t bytes : lineBytes) {
        starts.push_back(at);
        at += bytes + 1;
    }
    starts.push_back(at);
    const std::set<uint64_t> boundaries(starts.begin(), starts.end());
    // The offset must be one of the starts, which the boundary check below ensures; for another
    // offset this would quietly give the next event.
    const auto eventAt = [&](uint64_t offset) {
        return static_cast<size_t>(std::lower_bound(starts.begin(), starts.end(), offset) - starts.begin());
    };
    std::vector<bool> stored(lineBytes.size(), false);
    for (const StoredRange& range : overlapping) {
        const uint64_t begin = std::max(range.from, from), end = std::min(range.to, to);
        if (!boundaries.count(begin) || !boundaries.count(end)) return conflict();
        const size_t first = eventAt(begin), last = eventAt(end);
        // A range that sticks out of the batch also counts events outside it, so its count can be
        // compared only when it lies wholly inside.
        if (range.from >= from && range.to <= to && last - first != range.events) return conflict();
        for (size_t i = first; i < last; ++i) stored[i] = true;
    }
    std::vector<BatchPiece> pieces;
    // Each run of events not yet stored becomes one piece: if events 1 and 2 out of 0 to 4 are
    // stored, the pieces are event 0 and events 3 to 4.
    for (size_t i = 0; i < stored.size();) {
        if (stored[i]) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < stored.size() && !stored[end]) ++end;
        pieces.push_back({starts[i], starts[end], i, end - i});
        i = end;
    }
    return store(std::move(pieces));
}

// Lines were passed over, so offsets inside the batch are unknown: only chains from its start are clear.
BatchPlan followChain(const std::vector<StoredRange>& overlapping, uint64_t from, uint64_t to, size_t n) {
    uint64_t reached = from, skip = 0;
    for (const StoredRange& range : overlapping) {
        if (reached >= to) break;
        // A gap, an overlap between stored ranges or a first range that starts before the batch
        // breaks the chain, and the number of events to skip can no longer be told.
        if (range.from != reached) return conflict();
        reached = range.to;
        skip += range.events;
    }
    if (reached >= to) {
        // Ending where a stored range ends, the batch holds that many events; cut shorter, fewer.
        const bool fits = reached == to ? skip == n : skip >= n;
        return fits ? BatchPlan{Action::Duplicate, {}} : conflict();
    }
    // Also keeps the subtraction below from wrapping around. For a batch [0, 300) of 9 events over
    // stored [0, 100) with 3 and [100, 200) with 4, reached is 200 and skip is 7, so [200, 300) is
    // stored as 2 events from event 7 on.
    if (skip > n) return conflict();
    return store({{reached, to, static_cast<size_t>(skip), n - static_cast<size_t>(skip)}});
}

}  // namespace

BatchPlan BatchPlan::decide(const std::vector<StoredRange>& overlapping, uint64_t from, uint64_t to, size_t n,
                            const std::vector<uint64_t>& lineBytes) {
    if (overlapping.empty()) return {Action::Store, {{from, to, 0, n}}};
    uint64_t filled = 0;
    for (uint64_t bytes : lineBytes) filled += bytes + 1;
    // A line that was passed over leaves the sum short of the range, and every offset after it
    // would be wrong, so the lengths are used only on an exact match.
    if (n > 0 && lineBytes.size() == n && filled == to - from)
        return cutAlongStored(overlapping, from, to, lineBytes);
    return followChain(overlapping, from, to, n);
}
