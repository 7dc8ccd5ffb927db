#include "TempDir.h"

#include <stdlib.h>

#include <cerrno>
#include <system_error>

TempDir::TempDir(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data()))
        throw std::system_error(errno, std::generic_category(), "cannot make a folder like " + pattern);
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;  // a test that failed half-way may leave odd modes behind: remove what we can
    std::filesystem::remove_all(path_, ignored);
}
