#pragma once
#include <SDL_mixer.h>

#include <string>

// SDL_mixer, loaded when the first device output opens rather than with the program. With the codec
// libraries it brings along (some forty shared objects, one of which builds its tables as it loads) it
// costs milliseconds at every start, which a headless run - never playing to a device - need not pay.
// Main thread only.
class MixerLibrary {
  public:
    // The library, loaded on the first call and kept for the process; nullptr, with *error set to the
    // reason, when it can't be loaded or lacks a function.
    static const MixerLibrary* load(std::string* error);

    decltype(&Mix_OpenAudio) openAudio = nullptr;
    decltype(&Mix_QuerySpec) querySpec = nullptr;
    decltype(&Mix_CloseAudio) closeAudio = nullptr;
    decltype(&Mix_AllocateChannels) allocateChannels = nullptr;
    decltype(&Mix_QuickLoad_RAW) quickLoadRaw = nullptr;
    decltype(&Mix_FreeChunk) freeChunk = nullptr;
    decltype(&Mix_PlayChannelTimed) playChannelTimed = nullptr;
    decltype(&Mix_Volume) volume = nullptr;
    decltype(&Mix_HaltChannel) haltChannel = nullptr;
    decltype(&Mix_Playing) playing = nullptr;
    decltype(&Mix_GetChunk) getChunk = nullptr;
};
