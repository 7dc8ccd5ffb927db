#pragma once
#include <cstdint>
#include <vector>

// A range of one install's stream already stored: bytes [from, to) of its file, holding `events` events.
struct StoredRange {
    uint64_t from = 0;
    uint64_t to = 0;
    uint64_t events = 0;
};

// What to do with a batch [from, to) of n events, given the stored ranges of its install and stream that
// overlap it (in order of `from`). The files are append-only and the game sends each range's lines in
// order, so a stored range that starts where the batch starts holds the batch's first events:
//  - nothing overlaps: store the whole batch;
//  - the batch is a stored range again, or the start of a chain of stored ranges laid end to end (a
//    resend, perhaps cut shorter): a duplicate, acknowledged and dropped;
//  - the batch starts a chain and reaches past its end (a resend after a kill, taken further because the
//    file grew meanwhile): store only the tail, the events after the chain's, as the range [chain end, to);
//  - anything else (a batch starting inside a stored range, a stored range starting inside the batch but
//    not where the chain ends, or event counts that don't fit): a conflict, refused and nothing stored.
struct BatchPlan {
    enum class Action { StoreAll, StoreTail, Duplicate, Conflict };
    Action action = Action::StoreAll;
    uint64_t storeFrom = 0;  // StoreAll, StoreTail: where the stored range starts
    uint64_t skip = 0;       // StoreTail: events of the batch already stored

    static BatchPlan decide(const std::vector<StoredRange>& overlapping, uint64_t from, uint64_t to,
                            uint64_t n);
};
