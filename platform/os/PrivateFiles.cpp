/*
 * Creates folders and files through POSIX calls that carry the mode, so a new one is never open to
 * others, even for a moment. That mode has no effect on a file that exists, hence the fchmod in
 * write and the separate makePrivate. Failures come back as an error_code, a bool or a phrase
 * built from errno.
 */
#include "platform/os/PrivateFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

namespace {

constexpr mode_t folderMode = 0700;
constexpr mode_t fileMode = 0600;

// A file handle closed on every way out.
class FileHandle {
  public:
    explicit FileHandle(int fd) : fd_(fd) {}
    ~FileHandle() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    int get() const { return fd_; }
    // Closes now, for the error a close can report (a full disk on some file systems).
    bool close() { return ::close(std::exchange(fd_, -1)) == 0; }

  private:
    // Negative after a failed open or after close(); the destructor skips both, so no descriptor
    // is closed twice.
    int fd_;
};

// One write may take only part: of 10000 bytes it may accept 4096, and the next call offers the
// other 5904 from there.
bool writeAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

bool PrivateFiles::createFolders(const std::filesystem::path& dir, std::error_code& ec) {
    ec.clear();
    // The missing folders, innermost first, made outermost first.
    std::vector<std::filesystem::path> missing;
    for (std::filesystem::path at = dir; !at.empty() && !std::filesystem::exists(at, ec);
         at = at.parent_path()) {
        missing.push_back(at);
        // The root is its own parent, so the walk would not end there by itself.
        if (at == at.parent_path()) break;
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        // EEXIST is no failure: for "a/b/" the list holds both "a/b" and "a/b/", and the second is
        // there already. The is_directory check below still catches a file in the folder's place.
        if (::mkdir(it->c_str(), folderMode) != 0 && errno != EEXIST) {
            ec = std::error_code(errno, std::generic_category());
            return false;
        }
    }
    const bool isFolder = std::filesystem::is_directory(dir, ec);
    if (!isFolder && !ec) ec = std::make_error_code(std::errc::not_a_directory);
    return isFolder;
}

bool PrivateFiles::makePrivate(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return false;
    // Only takes bits away: 0755 becomes 0700 and 0644 becomes 0600, while 0600 stays and needs no
    // chmod.
    const mode_t narrowed = info.st_mode & 07700;
    return narrowed == (info.st_mode & 07777) || ::chmod(path.c_str(), narrowed) == 0;
}

bool PrivateFiles::createEmpty(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, fileMode);
    if (fd >= 0) return ::close(fd) == 0;
    // O_EXCL makes open fail on an existing file, which keeps its content and mode.
    return errno == EEXIST;
}

bool PrivateFiles::write(const std::filesystem::path& file, const std::string& bytes, std::string* problem) {
    FileHandle handle(::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, fileMode));
    // Reads errno, so it must directly follow the failed call; the handle's destructor closes only
    // after the message is built.
    auto fail = [&](const char* what) {
        *problem = std::string(what) + " (" + std::strerror(errno) + ")";
        return false;
    };
    if (handle.get() < 0) return fail("cannot be created");
    // A file left from an earlier run keeps its old mode through O_TRUNC.
    if (::fchmod(handle.get(), fileMode) != 0) return fail("cannot be made private");
    if (!writeAll(handle.get(), bytes)) return fail("cannot be written");
    if (::fsync(handle.get()) != 0) return fail("cannot be synced");
    if (!handle.close()) return fail("cannot be written");
    return true;
}
