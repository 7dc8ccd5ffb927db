#pragma once
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

// Reading a whole file that came from outside: a content or settings file, a script, a saved copy.
class RegularFile {
  public:
    // The whole of a regular file of at most maxBytes; nullopt with *problem set ("cannot be read", "is not
    // a regular file", "is larger than N bytes"). Never blocks on a pipe or a device, never reads more than
    // maxBytes + 1 bytes.
    static std::optional<std::string> read(const std::filesystem::path& path, size_t maxBytes,
                                           std::string* problem);
};
