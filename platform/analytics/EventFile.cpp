#include "platform/analytics/EventFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>

#include "platform/store/BrowserStorage.h"

namespace {

constexpr mode_t ownerOnly = 0600;
constexpr size_t copyChunk = 64 * 1024;

std::string failure(const std::string& what, const std::filesystem::path& file, int error) {
    return "cannot " + what + " " + file.string() + " (" + std::strerror(error) + ")";
}

// One write() may take only part of the data, or be interrupted before taking any, so the loop
// goes on from the first byte not yet written. After false, errno still tells the cause and part
// of the data may already be in the file.
bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

// Closes a descriptor, and so lets go of its lock, whatever path a call leaves by.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

// Opens file and takes its lock, so that an append and a compaction never overlap. A file that was renamed
// over while this waited (by the compaction it waited for) is opened again: the lock that counts is the one
// on the file at the path now. A page has one thread, and no locks.
int openLocked(const std::filesystem::path& file, int flags) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        const int fd = ::open(file.c_str(), flags | O_CLOEXEC, ownerOnly);
        if (fd < 0) return -1;
#ifndef __EMSCRIPTEN__
        while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
        }
        struct stat opened {
        }, now{};
        if (::fstat(fd, &opened) == 0 &&
            (::stat(file.c_str(), &now) != 0 || opened.st_ino != now.st_ino || opened.st_dev != now.st_dev)) {
            ::close(fd);
            continue;
        }
#endif
        return fd;
    }
    errno = EAGAIN;
    return -1;
}

uint64_t sizeOf(int fd) {
    struct stat info {};
    return ::fstat(fd, &info) == 0 ? static_cast<uint64_t>(info.st_size) : 0;
}

// Copies [from, end of file) of in to a new file at path, made readable by its owner only.
bool copyTail(int in, uint64_t from, const std::filesystem::path& path, std::string* problem) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, ownerOnly);
    if (fd < 0) {
        *problem = failure("create", path, errno);
        return false;
    }
    Descriptor out(fd);
    ::fchmod(fd, ownerOnly);
    std::string buffer(copyChunk, '\0');
    for (uint64_t at = from;;) {
        const ssize_t got = ::pread(in, buffer.data(), buffer.size(), static_cast<off_t>(at));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            *problem = failure("read", path, errno);
            return false;
        }
        if (got == 0) break;
        if (!writeAll(fd, buffer.data(), static_cast<size_t>(got))) {
            *problem = failure("write to", path, errno);
            return false;
        }
        at += static_cast<uint64_t>(got);
    }
    // Renamed over the only copy of the lines still to deliver: on the disk first, even through a power cut.
    if (::fsync(fd) != 0) {
        *problem = failure("write to", path, errno);
        return false;
    }
    return true;
}

// The position of the first line that starts at or after position, or nullopt when no line does.
std::optional<uint64_t> nextLineStart(int fd, uint64_t position) {
    if (position == 0) return 0;
    std::string buffer(copyChunk, '\0');
    for (uint64_t at = position - 1;;) {
        const ssize_t got = ::pread(fd, buffer.data(), buffer.size(), static_cast<off_t>(at));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return std::nullopt;
        const auto newline = std::find(buffer.data(), buffer.data() + got, '\n');
        if (newline != buffer.data() + got) return at + static_cast<uint64_t>(newline - buffer.data()) + 1;
        at += static_cast<uint64_t>(got);
    }
}

uint64_t countLines(int fd, uint64_t end) {
    std::string buffer(copyChunk, '\0');
    uint64_t lines = 0;
    for (uint64_t at = 0; at < end;) {
        const size_t want = static_cast<size_t>(std::min<uint64_t>(buffer.size(), end - at));
        const ssize_t got = ::pread(fd, buffer.data(), want, static_cast<off_t>(at));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        lines += static_cast<uint64_t>(std::count(buffer.data(), buffer.data() + got, '\n'));
        at += static_cast<uint64_t>(got);
    }
    return lines;
}

bool endsWithNewline(int fd, uint64_t size) {
    if (size == 0) return true;
    char last = 0;
    return ::pread(fd, &last, 1, static_cast<off_t>(size - 1)) != 1 || last == '\n';
}

}  // namespace

bool EventFile::append(const std::string& line, std::string* problem) {
    dropped_.clear();
    std::error_code ec;
    if (path_.has_parent_path()) std::filesystem::create_directories(path_.parent_path(), ec);
    if (ec) {
        *problem = "cannot create the folder " + path_.parent_path().string() + " (" + ec.message() + ")";
        return false;
    }
    const std::optional<uint64_t> size = appendLocked(line, problem);
    if (!size) return false;
    BrowserStorage::persist();
    if (maxBytes_ > 0 && *size > maxBytes_) keepNewestLines(*size);
    return true;
}

// The append itself, under the file's lock; the file's size after it, or nullopt on failure.
std::optional<uint64_t> EventFile::appendLocked(const std::string& line, std::string* problem) {
    const int fd = openLocked(path_, O_RDWR | O_APPEND | O_CREAT);
    if (fd < 0) {
        *problem = failure("open", path_, errno);
        return std::nullopt;
    }
    Descriptor file(fd);
    if (!tailChecked_) ::fchmod(fd, ownerOnly);  // once per run: a file an older build made 0644
    const uint64_t before = sizeOf(fd);
    std::string text;
    text.reserve(line.size() + 2);
    if (!tailChecked_ && !endsWithNewline(fd, before)) text += '\n';
    text += line;
    text += '\n';
    if (!writeAll(fd, text.data(), text.size())) {
        *problem = failure("write to", path_, errno);
        // What got written is cut off again, so the next line does not go on the end of a fragment. Should
        // that fail too, the next append looks at the last byte again and starts a line of its own.
        if (::ftruncate(fd, static_cast<off_t>(before)) != 0) tailChecked_ = false;
        return std::nullopt;
    }
    tailChecked_ = true;
    return before + text.size();
}

// A file that no collector takes: the oldest lines go, and the .ack (left by a run that had a collector, or
// made now) moves past them, so a later collector starts at the lines kept under their old offsets.
void EventFile::keepNewestLines(uint64_t size) {
    std::optional<AckRecord> ack = AckRecord::read(path_);
    if (!ack) ack = AckRecord{};  // broken: its stream starts again at the lines kept
    std::optional<uint64_t> cut;
    uint64_t lines = 0;
    {
        const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return;
        Descriptor file(fd);
        cut = nextLineStart(fd, size - std::min(size, maxBytes_ / 2));
        if (cut) lines = countLines(fd, *cut);
    }
    if (!cut || *cut == 0) return;
    std::string problem;
    if (!compact(path_, *ack, ack->base + *cut, &problem)) {
        dropped_ = "could not drop its oldest lines: " + problem;
        return;
    }
    dropped_ = path_.string() + " passed " + std::to_string(maxBytes_) +
               " bytes with no collector to take it; its oldest " + std::to_string(lines) + " events (" +
               std::to_string(*cut) + " bytes) were dropped";
}

bool EventFile::compact(const std::filesystem::path& file, AckRecord& ack, uint64_t cut,
                        std::string* problem) {
    const int fd = openLocked(file, O_RDONLY);
    if (fd < 0) {
        *problem = failure("open", file, errno);
        return false;
    }
    Descriptor locked(fd);
    const uint64_t size = sizeOf(fd);
    if (cut < ack.base || cut - ack.base > size) {
        *problem = "cannot compact " + file.string() + " (it is shorter than its .ack says)";
        return false;
    }
    const std::filesystem::path copy = AckRecord::compactPathOf(file);
    std::error_code ignored;
    if (!copyTail(fd, cut - ack.base, copy, problem)) {
        std::filesystem::remove(copy, ignored);
        return false;
    }
    AckRecord pending = ack;
    pending.acked = std::max(ack.acked, cut);
    if (pending.sendingTo && *pending.sendingTo <= pending.acked) pending.sendingTo.reset();
    pending.compactingTo = cut;
    if (!AckRecord::write(file, pending, problem)) {
        std::filesystem::remove(copy, ignored);
        return false;
    }
    std::error_code ec;
    std::filesystem::rename(copy, file, ec);
    AckRecord done = pending;
    done.compactingTo.reset();
    if (ec) {
        *problem = "cannot replace " + file.string() + " (" + ec.message() + ")";
        // Undone: the .ack first, as a reader would settle it, then the copy.
        if (AckRecord::write(file, done, problem)) std::filesystem::remove(copy, ignored);
        ack = done;
        return false;
    }
    done.base = cut;
    std::string later;
    // Should this write fail, the .ack still says "compacting" with no copy beside it: read as done.
    AckRecord::write(file, done, &later);
    ack = done;
    BrowserStorage::persist();
    return true;
}

EventFile::Batch EventFile::read(const std::filesystem::path& file, uint64_t position, size_t maxLines,
                                 size_t maxBytes) {
    Batch batch;
    batch.begin = batch.end = position;
    std::ifstream in(file, std::ios::binary);
    if (!in || maxLines == 0 || maxBytes == 0) return batch;
    in.seekg(static_cast<std::streamoff>(position));
    std::string buffer(maxBytes, '\0');
    in.read(buffer.data(), static_cast<std::streamsize>(maxBytes));
    buffer.resize(static_cast<size_t>(in.gcount()));

    size_t start = 0;
    while (batch.lines.size() < maxLines) {
        const size_t newline = buffer.find('\n', start);
        if (newline == std::string::npos) break;
        batch.lines.push_back(buffer.substr(start, newline - start));
        start = newline + 1;
    }
    batch.end = position + start;
    if (start > 0 || buffer.size() < maxBytes) return batch;

    // Not one '\n' in a full buffer: a line too long to deliver. Pass over it, once it is complete.
    uint64_t at = position + buffer.size();
    char c = 0;
    while (in.get(c)) {
        ++at;
        if (c == '\n') {
            batch.end = at;
            batch.oversized = 1;
            break;
        }
    }
    return batch;
}

uint64_t EventFile::size(const std::filesystem::path& file) {
    std::error_code ec;
    const auto bytes = std::filesystem::file_size(file, ec);
    return ec ? 0 : static_cast<uint64_t>(bytes);
}

std::optional<uint64_t> EventFile::readAck(const std::filesystem::path& file) {
    const std::optional<AckRecord> record = AckRecord::read(file);
    if (!record) return std::nullopt;
    return record->acked;
}
