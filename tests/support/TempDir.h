#pragma once
#include <filesystem>
#include <string>

// A fresh folder of its own under the system's temporary folder, removed with everything in it when the
// object goes. Tests run in parallel and each gets its own, so none sees another's files. Throws
// std::system_error when the folder can't be made.
class TempDir {
  public:
    explicit TempDir(const std::string& prefix = "mergearmy");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
};
