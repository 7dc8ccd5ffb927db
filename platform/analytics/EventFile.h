#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/analytics/AckRecord.h"

// One JSON-lines file of events: the services append to it, the collector sender reads it back from the
// offset the collector has acknowledged, which is kept beside it in FILE.ack (AckRecord). The file is the
// queue of what is still to be delivered, so nothing a process appended is lost when it is killed.
//
// Each line is appended by one write, so a reader that stops at the last '\n' never takes half an event; a
// write that fails part way (a full disk) is cut off again, so the next line starts where it began. Lines
// the collector took can be dropped from the file's front (compact); a file no collector takes keeps its
// newest lines only (maxBytes). The file and everything beside it are made readable by their owner only:
// the lines hold tokens and ad unit ids.
//
// In a page, each append, compaction and .ack written starts the write-back to the browser's storage.
// append() belongs to one thread (the main thread); the static readers may run on any thread, and compact()
// on one other (the sender's): an append waits for a compaction under way.
class EventFile {
  public:
    // maxBytes 0: the file keeps every line until a collector takes it. Otherwise an append that takes the
    // file past maxBytes drops its oldest lines, keeping about the newest maxBytes / 2 of it in whole lines,
    // and dropped() says so.
    explicit EventFile(std::filesystem::path path, uint64_t maxBytes = 0)
        : path_(std::move(path)), maxBytes_(maxBytes) {}

    const std::filesystem::path& path() const { return path_; }

    // Appends line and a '\n', creating the file and its folder when missing. A file whose last line has no
    // '\n' (its writer was killed mid-line) first gets one, so the fragment stays a line of its own. On
    // failure returns false and sets *problem (it names the file, nothing of the line).
    bool append(const std::string& line, std::string* problem);
    // After an append that dropped the file's oldest lines: what went, in words for one console line.
    // Empty after any other append.
    const std::string& dropped() const { return dropped_; }

    struct Batch {
        std::vector<std::string> lines;  // complete lines, without their '\n'
        uint64_t begin = 0;              // position in the file of the first byte read
        uint64_t end = 0;                // position after the last complete line taken (== begin: nothing)
        size_t oversized = 0;            // lines longer than maxBytes, passed over and not in lines
    };
    // The complete lines from position on: at most maxLines of them and maxBytes in all, yet always the
    // first one when it is complete and fits maxBytes. A missing file reads as empty.
    static Batch read(const std::filesystem::path& file, uint64_t position, size_t maxLines, size_t maxBytes);
    // The file's size in bytes; 0 when it is missing.
    static uint64_t size(const std::filesystem::path& file);

    // The acknowledged stream offset kept in FILE.ack: 0 when there is none yet; nullopt when the .ack
    // file is unreadable or broken (the caller decides what to resend).
    static std::optional<uint64_t> readAck(const std::filesystem::path& file);
    static std::filesystem::path ackPath(const std::filesystem::path& file) {
        return AckRecord::pathOf(file);
    }

    // Drops the file's bytes before the stream offset cut, a line's start no earlier than ack.base: what
    // is after it is copied to FILE.compact, which is renamed over the file, and the .ack says first that
    // this is under way, then the new base (so a kill at any moment leaves a file and an .ack that agree,
    // see AckRecord::read). Lines before cut that were not acknowledged count as acknowledged: they are gone.
    // On success ack is the record now on disk; on failure nothing changed and *problem says why.
    static bool compact(const std::filesystem::path& file, AckRecord& ack, uint64_t cut,
                        std::string* problem);

  private:
    std::optional<uint64_t> appendLocked(const std::string& line, std::string* problem);
    void keepNewestLines(uint64_t size);

    std::filesystem::path path_;
    uint64_t maxBytes_ = 0;
    bool tailChecked_ = false;  // the file's last byte was looked at by this object, and is a '\n'
    std::string dropped_;
};
