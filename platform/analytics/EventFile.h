#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// One JSON-lines file of events: the services append to it, the collector sender reads it back from the
// offset the collector has acknowledged, which is kept beside it in FILE.ack. The file is the queue of what
// is still to be delivered, so nothing a process appended is lost when it is killed.
//
// Each line is appended by one write, so a reader that stops at the last '\n' never takes half an event.
// In a page, each append and each .ack written starts the write-back to the browser's storage.
// append() belongs to one thread (the main thread); the static readers may run on any thread.
class EventFile {
  public:
    explicit EventFile(std::filesystem::path path) : path_(std::move(path)) {}

    const std::filesystem::path& path() const { return path_; }

    // Appends line and a '\n', creating the file and its folder when missing. A file whose last line has no
    // '\n' (its writer was killed mid-line) first gets one, so the fragment stays a line of its own. On
    // failure returns false and sets *problem (it names the file, nothing of the line).
    bool append(const std::string& line, std::string* problem);

    struct Batch {
        std::vector<std::string> lines;  // complete lines, without their '\n'
        uint64_t begin = 0;              // offset of the first byte read
        uint64_t end = 0;                // offset after the last complete line taken (== begin: nothing)
        size_t oversized = 0;            // lines longer than maxBytes, passed over and not in lines
    };
    // The complete lines from offset on: at most maxLines of them and maxBytes in all, yet always the first
    // one when it is complete and fits maxBytes. A missing file reads as empty.
    static Batch read(const std::filesystem::path& file, uint64_t offset, size_t maxLines, size_t maxBytes);
    // The file's size in bytes; 0 when it is missing.
    static uint64_t size(const std::filesystem::path& file);

    // The acknowledged offset kept in FILE.ack: 0 when there is none yet; nullopt when the .ack file is
    // unreadable or broken (the caller decides what to resend).
    static std::optional<uint64_t> readAck(const std::filesystem::path& file);
    // Replaces FILE.ack atomically (written aside, then renamed over it).
    static bool writeAck(const std::filesystem::path& file, uint64_t offset, std::string* problem);
    static std::filesystem::path ackPath(const std::filesystem::path& file);

  private:
    bool endsWithNewline(int fd) const;

    std::filesystem::path path_;
    bool tailChecked_ = false;  // the file's last byte was looked at by this object
};
