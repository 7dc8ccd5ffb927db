#pragma once
#include <string>

// SDL itself, loaded when the program first calls one of its functions rather than with the program. With
// X11, Wayland, PulseAudio, ALSA and what those bring it is some forty libraries, which a headless run
// (it opens no window, no audio device and, without a `shot`, draws nothing) never uses. The program calls
// SDL's functions by their own names as usual: SdlFunctions.cpp defines each one it uses as a call into the
// library loaded here. A browser build links SDL in and compiles neither file.
class SdlLibrary {
  public:
    // SDL's function `name`, the library loaded on the first call; nullptr when it can't be loaded or
    // lacks the function (error() then says why). Safe from any thread.
    static void* function(const char* name);
    // Why the library or a function could not be had; "" while nothing failed.
    static std::string error();
};
