/*
 * Fills one process-wide table of SDL_mixer functions, from linked symbols or from a shared
 * library opened by name. load() does this in a static initializer, so the outcome of the first
 * call stands: a failure is not retried, and later callers get the same reason from loadError.
 */
#include "platform/backends/sdl/MixerLibrary.h"

#include <SDL.h>

namespace {
MixerLibrary loaded;
std::string loadError;

#ifdef MERGEARMY_MIXER_LINKED
// Linked into the program (a browser build): the functions are right here.
bool loadOnce() {
    // Values go to the fields by position, so keep the order of the header. Mix_HaltChannel and
    // Mix_Playing have the same signature: swapping them would still compile.
    loaded = {&Mix_OpenAudio,     &Mix_QuerySpec, &Mix_CloseAudio,       &Mix_AllocateChannels,
              &Mix_QuickLoad_RAW, &Mix_FreeChunk, &Mix_PlayChannelTimed, &Mix_Volume,
              &Mix_HaltChannel,   &Mix_Playing,   &Mix_GetChunk};
    return true;
}
#else
// The names the shared library goes by where the game runs.
const char* const libraryNames[] = {
#if defined(_WIN32)
    "SDL2_mixer.dll",
#elif defined(__APPLE__)
    "libSDL2_mixer-2.0.0.dylib",
    "libSDL2_mixer.dylib",
#else
    "libSDL2_mixer-2.0.so.0",
    "libSDL2_mixer.so",
#endif
};

// Fn is deduced from the field, which gives the untyped address the signature declared in
// SDL_mixer's header.
template <class Fn>
bool find(void* library, const char* name, Fn& into, std::string* missing) {
    into = reinterpret_cast<Fn>(SDL_LoadFunction(library, name));
    if (!into) *missing = name;
    return into != nullptr;
}

bool loadOnce() {
    void* library = nullptr;
    // The first name that loads wins; if none does, SDL_GetError() below speaks of the last one
    // tried.
    for (const char* name : libraryNames)
        if ((library = SDL_LoadObject(name))) break;
    if (!library) {
        loadError = std::string("cannot load SDL_mixer: ") + SDL_GetError();
        return false;
    }
    std::string missing;
    MixerLibrary& m = loaded;
    // The chain stops at the first function not found, so missing names that one and the later
    // fields stay null.
    bool all = find(library, "Mix_OpenAudio", m.openAudio, &missing) &&
               find(library, "Mix_QuerySpec", m.querySpec, &missing) &&
               find(library, "Mix_CloseAudio", m.closeAudio, &missing) &&
               find(library, "Mix_AllocateChannels", m.allocateChannels, &missing) &&
               find(library, "Mix_QuickLoad_RAW", m.quickLoadRaw, &missing) &&
               find(library, "Mix_FreeChunk", m.freeChunk, &missing) &&
               find(library, "Mix_PlayChannelTimed", m.playChannelTimed, &missing) &&
               find(library, "Mix_Volume", m.volume, &missing) &&
               find(library, "Mix_HaltChannel", m.haltChannel, &missing) &&
               find(library, "Mix_Playing", m.playing, &missing) &&
               find(library, "Mix_GetChunk", m.getChunk, &missing);
    if (!all) {
        loadError = "SDL_mixer lacks " + missing;
        // Pointers already found are dead after this, but load() hands out the table only on
        // success.
        SDL_UnloadObject(library);
        return false;
    }
    return true;  // stays loaded: chunks and channels may outlive any one output
}
#endif
}  // namespace

const MixerLibrary* MixerLibrary::load(std::string* error) {
    static const bool ok = loadOnce();
    if (!ok && error) *error = loadError;
    return ok ? &loaded : nullptr;
}
