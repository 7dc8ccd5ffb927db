/*
 * Finds the folder that holds a run's files and makes it usable: userDefault gets the per-user
 * path from SDL, and prepare accepts an existing folder or creates a missing one, both reporting
 * failure through *error.
 */
#include "app/DataDir.h"

#include <SDL.h>
#include <unistd.h>

std::optional<std::filesystem::path> DataDir::userDefault(std::string* error) {
    char* path = SDL_GetPrefPath("Zorvane", "mergearmy");
    if (!path) {
        *error = std::string("no per-user data folder (") + SDL_GetError() + "); pass --data-dir DIR";
        return std::nullopt;
    }
    std::filesystem::path dir(path);
    // SDL allocated the string; dir has its own copy by now.
    SDL_free(path);
    return dir;
}

bool DataDir::prepare(const std::filesystem::path& dir, std::string* error) {
    std::error_code ec;
    if (std::filesystem::exists(dir, ec)) {
        if (!std::filesystem::is_directory(dir, ec)) {
            *error = "data dir " + dir.string() + " is not a folder";
            return false;
        }
        if (::access(dir.c_str(), R_OK | W_OK | X_OK) != 0) {
            *error = "data dir " + dir.string() + " is not readable and writable";
            return false;
        }
        return true;
    }
    // create_directories also returns false without an error code when it made nothing, so the
    // message gives a reason only if ec holds one.
    if (!std::filesystem::create_directories(dir, ec) || ec) {
        *error = "cannot create data dir " + dir.string() + (ec ? " (" + ec.message() + ")" : "");
        return false;
    }
    return true;
}
