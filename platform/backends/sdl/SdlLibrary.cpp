/*
 * Opens SDL with dlopen at the first lookup, finds functions in it with dlsym, and keeps a
 * failure's reason under a mutex for error().
 */
#include "platform/backends/sdl/SdlLibrary.h"

#include <dlfcn.h>

#include <mutex>

namespace {

std::mutex failureMutex;
std::string failure;  // guarded by failureMutex

void noteFailure(const std::string& why) {
    std::lock_guard lock(failureMutex);
    // The first reason stays, so a later failure can't hide the one that came before it.
    if (failure.empty()) failure = why;
}

void* openSdl() {
    for (const char* name : {"libSDL2-2.0.so.0", "libSDL2.so"})
        if (void* handle = dlopen(name, RTLD_NOW | RTLD_LOCAL)) return handle;
    const char* reason = dlerror();
    noteFailure(std::string("cannot load SDL: ") + (reason ? reason : "not found"));
    return nullptr;
}

}  // namespace

void* SdlLibrary::function(const char* name) {
    static void* const handle = openSdl();  // made once, whichever thread comes first
    if (!handle) return nullptr;
    // Searches the handle, not the whole program, which defines functions of the same names
    // itself.
    void* f = dlsym(handle, name);
    if (!f) noteFailure(std::string("SDL lacks ") + name);
    return f;
}

std::string SdlLibrary::error() {
    std::lock_guard lock(failureMutex);
    return failure;
}
