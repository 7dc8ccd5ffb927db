#pragma once
#include <filesystem>
#include <string>

// The player's data is the player's alone: the folders the game makes for it are readable by its owner only
// (0700) and so are the files it writes there (0600), whatever the process's umask lets others have.
class PrivateFiles {
  public:
    // Makes dir and any missing parents as folders of the owner alone; folders that exist are left as they
    // are. True when dir is a folder afterwards.
    static bool createFolders(const std::filesystem::path& dir, std::error_code& ec);
    // Takes group and other access away from a folder or file the game owns; false when that fails.
    static bool makePrivate(const std::filesystem::path& path);
    // Creates an empty file of the owner alone unless one exists, so that what a library later makes beside
    // it in its likeness (SQLite's -wal and -shm) is the owner's alone too. False when it can't be created.
    static bool createEmpty(const std::filesystem::path& file);
    // Writes bytes to file, created or truncated, for the owner alone, and syncs it to disk. Meant for a
    // temporary that is then renamed over the real file. False with *problem set on any failure.
    static bool write(const std::filesystem::path& file, const std::string& bytes, std::string* problem);
};
