#include "platform/os/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace {

std::string fileTooLarge(size_t maxBytes) {
    return "is larger than " + std::to_string(maxBytes) + " bytes";
}

}  // namespace

std::optional<std::string> RegularFile::read(const std::filesystem::path& path, size_t maxBytes,
                                             std::string* problem) {
    // Non-blocking, so that opening a pipe nobody writes to returns at once instead of waiting.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *problem = "cannot be read";
        return std::nullopt;
    }
    std::optional<std::string> text;
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        *problem = "cannot be read";
    } else if (!S_ISREG(info.st_mode)) {
        *problem = "is not a regular file";
    } else if (static_cast<unsigned long long>(info.st_size) > maxBytes) {
        *problem = fileTooLarge(maxBytes);
    } else {
        // The file may grow while we read: stop one byte past the bound, which is enough to tell.
        std::string buffer;
        char chunk[1 << 16];
        bool failed = false;
        while (buffer.size() <= maxBytes) {
            const ssize_t n = ::read(fd, chunk, std::min(sizeof chunk, maxBytes + 1 - buffer.size()));
            if (n == 0) break;
            if (n < 0) {
                if (errno == EINTR) continue;
                failed = true;
                break;
            }
            buffer.append(chunk, static_cast<size_t>(n));
        }
        if (failed) {
            *problem = "cannot be read";
        } else if (buffer.size() > maxBytes) {
            *problem = fileTooLarge(maxBytes);
        } else {
            text = std::move(buffer);
        }
    }
    ::close(fd);
    return text;
}
