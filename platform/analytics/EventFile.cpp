/*
 * Appends event lines to a file with POSIX calls and reads them back in batches by byte offset.
 * The offset from readAck() is where read() starts, and a batch's end is the value to hand to
 * writeAck() once its lines are delivered. Only append() changes the object; the static functions
 * share nothing but the files on disk.
 */
#include "platform/analytics/EventFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>

#include "platform/store/BrowserStorage.h"

namespace {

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

}  // namespace

bool EventFile::append(const std::string& line, std::string* problem) {
    std::error_code ec;
    if (path_.has_parent_path()) std::filesystem::create_directories(path_.parent_path(), ec);
    if (ec) {
        *problem = "cannot create the folder " + path_.parent_path().string() + " (" + ec.message() + ")";
        return false;
    }
    // O_APPEND puts the text at the file's current end; reading is needed too, because
    // endsWithNewline() looks at the last byte through this descriptor.
    const int fd = ::open(path_.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        *problem = failure("open", path_, errno);
        return false;
    }
    std::string text;
    text.reserve(line.size() + 2);
    // A file left ending in {"a":1 gets "\n" + line + "\n" in the same write, so the fragment and
    // the new event can't merge.
    if (!tailChecked_ && !endsWithNewline(fd)) text += '\n';
    text += line;
    text += '\n';
    const bool written = writeAll(fd, text.data(), text.size());
    // Saved before close(), which may overwrite errno.
    const int writeError = errno;
    ::close(fd);
    if (!written) {
        *problem = failure("write to", path_, writeError);
        return false;
    }
    tailChecked_ = true;
    BrowserStorage::persist();
    return true;
}

bool EventFile::endsWithNewline(int fd) const {
    struct stat info {};
    // An empty file needs no '\n' before its first line, and one that can't be examined is treated
    // the same way.
    if (::fstat(fd, &info) != 0 || info.st_size == 0) return true;
    char last = 0;
    return ::pread(fd, &last, 1, info.st_size - 1) != 1 || last == '\n';
}

EventFile::Batch EventFile::read(const std::filesystem::path& file, uint64_t offset, size_t maxLines,
                                 size_t maxBytes) {
    Batch batch;
    batch.begin = batch.end = offset;
    std::ifstream in(file, std::ios::binary);
    if (!in || maxLines == 0 || maxBytes == 0) return batch;
    in.seekg(static_cast<std::streamoff>(offset));
    std::string buffer(maxBytes, '\0');
    in.read(buffer.data(), static_cast<std::streamsize>(maxBytes));
    buffer.resize(static_cast<size_t>(in.gcount()));

    size_t start = 0;
    // With offset 100 and a buffer of "ab\ncd\nef", lines gets "ab" and "cd", start becomes 6 and
    // end 106; "ef" is left for a later read.
    while (batch.lines.size() < maxLines) {
        const size_t newline = buffer.find('\n', start);
        if (newline == std::string::npos) break;
        batch.lines.push_back(buffer.substr(start, newline - start));
        start = newline + 1;
    }
    batch.end = offset + start;
    // A short buffer without any '\n' is a last line that may still be incomplete, so end stays at
    // begin and the same offset can be tried again.
    if (start > 0 || buffer.size() < maxBytes) return batch;

    // Not one '\n' in a full buffer: a line too long to deliver. Pass over it, once it is complete.
    uint64_t position = offset + buffer.size();
    // The stream already stands behind the buffer. With offset 0, maxBytes 4 and "abcdef\n",
    // position runs from 4 to 7 and end becomes 7; if the file ends before a '\n', nothing is
    // passed over.
    char c = 0;
    while (in.get(c)) {
        ++position;
        if (c == '\n') {
            batch.end = position;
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

std::filesystem::path EventFile::ackPath(const std::filesystem::path& file) {
    std::filesystem::path ack = file;
    ack += ".ack";
    return ack;
}

std::optional<uint64_t> EventFile::readAck(const std::filesystem::path& file) {
    const std::filesystem::path ack = ackPath(file);
    std::error_code ec;
    if (!std::filesystem::exists(ack, ec)) return ec ? std::nullopt : std::optional<uint64_t>(0);
    std::ifstream in(ack, std::ios::binary);
    std::string text;
    if (!in || !std::getline(in, text)) return std::nullopt;
    uint64_t offset = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), offset);
    // The whole first line must be one number that fits 64 bits: "120" gives 120, while "12x" or
    // an empty line gives nullopt rather than a wrong offset.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return offset;
}

bool EventFile::writeAck(const std::filesystem::path& file, uint64_t offset, std::string* problem) {
    const std::filesystem::path ack = ackPath(file);
    std::filesystem::path temporary = ack;
    temporary += ".tmp";
    {
        // Only the temporary file is opened for writing, so a failure here leaves the previous
        // .ack as it was. The block closes the stream before the rename.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << offset << '\n';
        out.flush();
        if (!out) {
            *problem = "cannot write " + temporary.string();
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, ack, ec);
    if (ec) {
        *problem = "cannot replace " + ack.string() + " (" + ec.message() + ")";
        return false;
    }
    BrowserStorage::persist();
    return true;
}
