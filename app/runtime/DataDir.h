#pragma once
#include <filesystem>
#include <optional>
#include <string>

// The folder a run keeps its store and service files in.
class DataDir {
  public:
    // The per-user data folder for "Zorvane"/"mergearmy" (created by asking for it), the player's alone
    // (0700); nullopt when the platform has none.
    static std::optional<std::filesystem::path> userDefault(std::string* error);
    // Makes sure dir is a folder this process can read and write, creating it (and its parents) if missing,
    // for the player alone (0700). A folder that exists keeps its mode.
    static bool prepare(const std::filesystem::path& dir, std::string* error);
};
