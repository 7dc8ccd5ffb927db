#include "app/runtime/DataDir.h"

#include <unistd.h>

#include "platform/engine/LogText.h"
#include "platform/os/Os.h"
#include "platform/os/PrivateFiles.h"

namespace {
// The per-user data folder is named after the maker and the game.
constexpr const char* organisation = "Zorvane";
constexpr const char* application = "mergearmy";
}  // namespace

std::optional<std::filesystem::path> DataDir::userDefault(std::string* error) {
    std::string why;
    auto dir = Os::userDataFolder(organisation, application, &why);
    if (!dir) {
        *error = "no per-user data folder (" + why + "); pass --data-dir DIR";
        return dir;
    }
    // The game's own folder, whoever made it: the player's alone (a folder given with --data-dir is the
    // user's choice and stays as it is).
    PrivateFiles::makePrivate(*dir);
    return dir;
}

bool DataDir::prepare(const std::filesystem::path& dir, std::string* error) {
    std::error_code ec;
    if (std::filesystem::exists(dir, ec)) {
        if (!std::filesystem::is_directory(dir, ec)) {
            *error = "data dir " + LogText::shown(dir.string(), 240) + " is not a folder";
            return false;
        }
        if (::access(dir.c_str(), R_OK | W_OK | X_OK) != 0) {
            *error = "data dir " + LogText::shown(dir.string(), 240) + " is not readable and writable";
            return false;
        }
        return true;
    }
    if (!PrivateFiles::createFolders(dir, ec)) {
        *error = "cannot create data dir " + LogText::shown(dir.string(), 240) +
                 (ec ? " (" + ec.message() + ")" : "");
        return false;
    }
    return true;
}
