#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

// What FILE.ack keeps of one stream's delivery to the collector. Its offsets are stream offsets: bytes
// counted from the first line ever appended to the file, so they go on growing when delivered lines are
// dropped from the file's front, and a collector sees each byte under one offset only. base is the stream
// offset of the file's first byte now (0 until it first drops lines).
//
// The file is text, one item a line: the acknowledged offset, then "base N" when base is not 0, "sending N"
// while the batch up to N is posted, and "compacting N" while the event file is being rewritten to start at
// N. The .ack of an older build has the first line only, and reads as it always did.
struct AckRecord {
    uint64_t acked = 0;  // everything before it was taken by the collector
    uint64_t base = 0;
    std::optional<uint64_t> sendingTo;     // the batch [acked, sendingTo) is, or was when killed, in flight
    std::optional<uint64_t> compactingTo;  // set only on disk, between the two renames of a compaction

    // Where a stream offset lies in the file now.
    uint64_t position(uint64_t offset) const { return offset - base; }

    static std::filesystem::path pathOf(const std::filesystem::path& file);
    // The event file's rewritten copy, while a compaction builds it.
    static std::filesystem::path compactPathOf(const std::filesystem::path& file);

    // The record of file: a missing .ack is the record of nothing delivered; nullopt when the .ack is
    // unreadable or broken. A compaction a killed process left half done is settled first: undone when its
    // copy was not yet renamed over the file, taken as done when it was, and the .ack rewritten to say so.
    static std::optional<AckRecord> read(const std::filesystem::path& file);
    // Replaces FILE.ack atomically (written aside, mode 0600, then renamed over it).
    static bool write(const std::filesystem::path& file, const AckRecord& record, std::string* problem);
};
