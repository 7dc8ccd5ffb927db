/*
 * Tries library names in order through SDL and keeps the first handle that loads, from which
 * functions are then looked up.
 */
#include "platform/backends/sdl/SharedLibrary.h"

#include <SDL.h>

bool SharedLibrary::open(std::initializer_list<const char*> names, const std::string& what,
                         std::string* error) {
    what_ = what;
    // SDL_GetError describes the latest failure, so the message covers the last name tried.
    for (const char* name : names)
        if ((handle_ = SDL_LoadObject(name))) return true;
    *error = "cannot load " + what + ": " + SDL_GetError();
    return false;
}

void* SharedLibrary::function(const char* name, std::string* error) {
    if (!handle_) return nullptr;
    void* f = SDL_LoadFunction(handle_, name);
    if (!f) *error = what_ + " lacks " + name;
    return f;
}
