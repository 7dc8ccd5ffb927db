#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// A range of one install's stream already stored: bytes [from, to) of its file, holding `events` events.
struct StoredRange {
    uint64_t from = 0;
    uint64_t to = 0;
    uint64_t events = 0;
};

// A part of a batch to store as a range of its own: bytes [from, to), the batch's events first .. first +
// count - 1.
struct BatchPiece {
    uint64_t from = 0;
    uint64_t to = 0;
    size_t first = 0;
    size_t count = 0;
};

// What to do with a batch [from, to) of n events given the stored ranges of its install and stream that
// overlap it (in order of `from`) and the byte length of each of its event lines (empty: not known). The
// files only grow and the game sends a range's lines in order, byte for byte, so:
//  - nothing overlaps: store the whole batch;
//  - when the lines fill the range exactly (each line's bytes and its newline: no line was passed over), each
//    event's offset is known: the events outside the stored ranges are stored, each run of them between two
//    stored ranges as a range of its own; a stored range must begin and end on the batch's line boundaries
//    and, where it lies wholly inside the batch, hold as many events as the batch has there;
//  - otherwise only chains are understood: a batch that starts where a stored range starts, with further
//    stored ranges laid end to end after it, is a duplicate when it ends within the chain (a resend, perhaps
//    cut shorter) and stores its tail, the events after the chain's, when it reaches past it (a resend that
//    grew with its file);
//  - anything else is a conflict, refused with nothing stored.
// Nothing left to store is a duplicate: acknowledged and dropped.
struct BatchPlan {
    enum class Action { Store, Duplicate, Conflict };
    Action action = Action::Store;
    std::vector<BatchPiece> pieces;  // Store

    static BatchPlan decide(const std::vector<StoredRange>& overlapping, uint64_t from, uint64_t to, size_t n,
                            const std::vector<uint64_t>& lineBytes);
};
