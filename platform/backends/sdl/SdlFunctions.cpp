/*
 * Stands between the program's ordinary SDL calls and the library opened at run time, so the
 * program links without SDL. Each wrapper keeps its own static pointer, filled through sdlFunction
 * and SdlLibrary::function when control first enters it; later calls go straight through that
 * pointer. C++ initialises such a static once even when threads race, so no lock is needed here,
 * and a failed lookup stays null rather than being tried again. The wrappers share
 * MERGEARMY_SDL_CALL except SDL_GetError, whose fallback is text to be fetched, not a constant.
 */
#include <SDL.h>

#include <string>

#include "platform/backends/sdl/SdlLibrary.h"

// SDL's functions as this program calls them, each a call into the library SdlLibrary loads, looked up on
// its first use. Should the library be missing, a function gives what SDL gives on a failure (a null
// pointer, -1, SDL_FALSE) and SDL_GetError says why, so a window or an audio device that can't open says
// so as it always did. A function of SDL's not listed here does not link: add it here, with the
// declaration of SDL's header.
namespace {
// Fn is taken from SDL's own declaration, so the pointer has the header's signature and calling
// convention. A null result stays null through the cast, and the callers test for it.
template <class Fn>
Fn sdlFunction(const char* name) {
    return reinterpret_cast<Fn>(SdlLibrary::function(name));
}
}  // namespace

// The call of `name` with `args`, or `failed` when the function can't be had.
#define MERGEARMY_SDL_CALL(name, args, failed)                    \
    static const auto call = sdlFunction<decltype(&name)>(#name); \
    if (!call) return failed;                                     \
    return call args

extern "C" {

const char* SDLCALL SDL_GetError(void) {
    // Null only when SDL_GetError itself can't be had, as when the library did not load; otherwise
    // the text is SDL's own.
    static const auto call = sdlFunction<decltype(&SDL_GetError)>("SDL_GetError");
    if (call) return call();
    // SdlLibrary::error() returns a string by value, so its text needs a place that outlives this
    // call. One per thread keeps the returned pointer valid until the same thread asks again,
    // whatever other threads do.
    static thread_local std::string why;
    why = SdlLibrary::error();
    return why.c_str();
}

SDL_Surface* SDLCALL SDL_CreateRGBSurfaceWithFormat(Uint32 flags, int width, int height, int depth,
                                                    Uint32 format) {
    // The arguments bring their own parentheses, so the macro ends in call(flags, width, height,
    // depth, format). It expands to several statements with returns, so it has to be the whole
    // body of a function.
    MERGEARMY_SDL_CALL(SDL_CreateRGBSurfaceWithFormat, (flags, width, height, depth, format), nullptr);
}

SDL_Renderer* SDLCALL SDL_CreateRenderer(SDL_Window* window, int index, Uint32 flags) {
    // createRenderer takes null from its accelerated attempt as "no GPU renderer" and goes on to
    // the software one.
    MERGEARMY_SDL_CALL(SDL_CreateRenderer, (window, index, flags), nullptr);
}

SDL_Renderer* SDLCALL SDL_CreateSoftwareRenderer(SDL_Surface* surface) {
    MERGEARMY_SDL_CALL(SDL_CreateSoftwareRenderer, (surface), nullptr);
}

SDL_Texture* SDLCALL SDL_CreateTexture(SDL_Renderer* renderer, Uint32 format, int access, int w, int h) {
    MERGEARMY_SDL_CALL(SDL_CreateTexture, (renderer, format, access, w, h), nullptr);
}

SDL_Texture* SDLCALL SDL_CreateTextureFromSurface(SDL_Renderer* renderer, SDL_Surface* surface) {
    MERGEARMY_SDL_CALL(SDL_CreateTextureFromSurface, (renderer, surface), nullptr);
}

SDL_Window* SDLCALL SDL_CreateWindow(const char* title, int x, int y, int w, int h, Uint32 flags) {
    MERGEARMY_SDL_CALL(SDL_CreateWindow, (title, x, y, w, h, flags), nullptr);
}

void SDLCALL SDL_DestroyRenderer(SDL_Renderer* renderer) {
    // The empty last argument leaves a plain return for the missing case. Returning call(renderer)
    // is allowed in a void function because that call is void as well.
    MERGEARMY_SDL_CALL(SDL_DestroyRenderer, (renderer), );
}

void SDLCALL SDL_DestroyTexture(SDL_Texture* texture) {
    MERGEARMY_SDL_CALL(SDL_DestroyTexture, (texture), );
}

void SDLCALL SDL_DestroyWindow(SDL_Window* window) {
    MERGEARMY_SDL_CALL(SDL_DestroyWindow, (window), );
}

void SDLCALL SDL_FreeSurface(SDL_Surface* surface) {
    MERGEARMY_SDL_CALL(SDL_FreeSurface, (surface), );
}

const char* SDLCALL SDL_GetCurrentAudioDriver(void) {
    // SDL also gives null while no audio driver is initialised, so one test in QuietAlsa covers
    // both cases.
    MERGEARMY_SDL_CALL(SDL_GetCurrentAudioDriver, (), nullptr);
}

const char* SDLCALL SDL_GetCurrentVideoDriver(void) {
    MERGEARMY_SDL_CALL(SDL_GetCurrentVideoDriver, (), nullptr);
}

int SDLCALL SDL_GetNumVideoDrivers(void) {
    // With -1 the loop in skipUnreachableWayland ends at once (0 < -1 is false), so its list stays
    // empty and no hint is set.
    MERGEARMY_SDL_CALL(SDL_GetNumVideoDrivers, (), -1);
}

char* SDLCALL SDL_GetPrefPath(const char* org, const char* app) {
    MERGEARMY_SDL_CALL(SDL_GetPrefPath, (org, app), nullptr);
}

int SDLCALL SDL_GetRendererInfo(SDL_Renderer* renderer, SDL_RendererInfo* info) {
    // A missing function leaves info untouched. SdlWindow's destructor zeroes it first, so the
    // name is null and the log says "unknown".
    MERGEARMY_SDL_CALL(SDL_GetRendererInfo, (renderer, info), -1);
}

int SDLCALL SDL_GetRendererOutputSize(SDL_Renderer* renderer, int* w, int* h) {
    MERGEARMY_SDL_CALL(SDL_GetRendererOutputSize, (renderer, w, h), -1);
}

const char* SDLCALL SDL_GetVideoDriver(int index) {
    MERGEARMY_SDL_CALL(SDL_GetVideoDriver, (index), nullptr);
}

void SDLCALL SDL_GetWindowSize(SDL_Window* window, int* w, int* h) {
    // A missing function leaves w and h as the caller set them. mousePixel starts both at 0 and
    // then uses a scale of 1 instead of dividing by zero.
    MERGEARMY_SDL_CALL(SDL_GetWindowSize, (window, w, h), );
}

const char* SDLCALL SDL_GetWindowTitle(SDL_Window* window) {
    MERGEARMY_SDL_CALL(SDL_GetWindowTitle, (window), nullptr);
}

void SDLCALL SDL_HapticClose(SDL_Haptic* haptic) {
    MERGEARMY_SDL_CALL(SDL_HapticClose, (haptic), );
}

SDL_Haptic* SDLCALL SDL_HapticOpen(int device_index) {
    MERGEARMY_SDL_CALL(SDL_HapticOpen, (device_index), nullptr);
}

int SDLCALL SDL_HapticRumbleInit(SDL_Haptic* haptic) {
    MERGEARMY_SDL_CALL(SDL_HapticRumbleInit, (haptic), -1);
}

int SDLCALL SDL_HapticRumblePlay(SDL_Haptic* haptic, float strength, Uint32 length) {
    MERGEARMY_SDL_CALL(SDL_HapticRumblePlay, (haptic, strength, length), -1);
}

int SDLCALL SDL_InitSubSystem(Uint32 flags) {
    // SdlWindow::open and SdlMixerOutput::open take any nonzero result as failure, so a missing
    // library stops them here, before a window or device is opened.
    MERGEARMY_SDL_CALL(SDL_InitSubSystem, (flags), -1);
}

void* SDLCALL SDL_LoadFunction(void* handle, const char* name) {
    // The handle is one from SDL_LoadObject, such as libX11's or libasound's, not the handle of
    // SDL that SdlLibrary keeps.
    MERGEARMY_SDL_CALL(SDL_LoadFunction, (handle, name), nullptr);
}

void* SDLCALL SDL_LoadObject(const char* sofile) {
    MERGEARMY_SDL_CALL(SDL_LoadObject, (sofile), nullptr);
}

int SDLCALL SDL_LockTexture(SDL_Texture* texture, const SDL_Rect* rect, void** pixels, int* pitch) {
    // Only a successful call sets pixels and pitch, so the caller must see 0 before writing
    // through them.
    MERGEARMY_SDL_CALL(SDL_LockTexture, (texture, rect, pixels, pitch), -1);
}

int SDLCALL SDL_NumHaptics(void) {
    MERGEARMY_SDL_CALL(SDL_NumHaptics, (), -1);
}

int SDLCALL SDL_OpenURL(const char* url) {
    MERGEARMY_SDL_CALL(SDL_OpenURL, (url), -1);
}

int SDLCALL SDL_PollEvent(SDL_Event* event) {
    MERGEARMY_SDL_CALL(SDL_PollEvent, (event), -1);
}

int SDLCALL SDL_QueryTexture(SDL_Texture* texture, Uint32* format, int* access, int* w, int* h) {
    MERGEARMY_SDL_CALL(SDL_QueryTexture, (texture, format, access, w, h), -1);
}

void SDLCALL SDL_QuitSubSystem(Uint32 flags) {
    MERGEARMY_SDL_CALL(SDL_QuitSubSystem, (flags), );
}

int SDLCALL SDL_RenderClear(SDL_Renderer* renderer) {
    MERGEARMY_SDL_CALL(SDL_RenderClear, (renderer), -1);
}

int SDLCALL SDL_RenderCopy(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* srcrect,
                           const SDL_Rect* dstrect) {
    MERGEARMY_SDL_CALL(SDL_RenderCopy, (renderer, texture, srcrect, dstrect), -1);
}

int SDLCALL SDL_RenderGeometry(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Vertex* vertices,
                               int num_vertices, const int* indices, int num_indices) {
    // SDL 2 gained this function later than its basic drawing calls, so an older library can load
    // and still lack it. Then this wrapper gives -1 while those it does have keep working.
    MERGEARMY_SDL_CALL(SDL_RenderGeometry, (renderer, texture, vertices, num_vertices, indices, num_indices),
                       -1);
}

void SDLCALL SDL_RenderPresent(SDL_Renderer* renderer) {
    MERGEARMY_SDL_CALL(SDL_RenderPresent, (renderer), );
}

int SDLCALL SDL_RenderReadPixels(SDL_Renderer* renderer, const SDL_Rect* rect, Uint32 format, void* pixels,
                                 int pitch) {
    MERGEARMY_SDL_CALL(SDL_RenderReadPixels, (renderer, rect, format, pixels, pitch), -1);
}

SDL_bool SDLCALL SDL_SetHint(const char* name, const char* value) {
    // A hint must be set before the step that reads it: the video driver list before
    // SDL_InitSubSystem, the framebuffer choice before the software renderer is created.
    MERGEARMY_SDL_CALL(SDL_SetHint, (name, value), SDL_FALSE);
}

int SDLCALL SDL_SetRenderDrawBlendMode(SDL_Renderer* renderer, SDL_BlendMode blendMode) {
    MERGEARMY_SDL_CALL(SDL_SetRenderDrawBlendMode, (renderer, blendMode), -1);
}

int SDLCALL SDL_SetRenderDrawColor(SDL_Renderer* renderer, Uint8 r, Uint8 g, Uint8 b, Uint8 a) {
    MERGEARMY_SDL_CALL(SDL_SetRenderDrawColor, (renderer, r, g, b, a), -1);
}

int SDLCALL SDL_SetSurfaceBlendMode(SDL_Surface* surface, SDL_BlendMode blendMode) {
    MERGEARMY_SDL_CALL(SDL_SetSurfaceBlendMode, (surface, blendMode), -1);
}

int SDLCALL SDL_SetTextureBlendMode(SDL_Texture* texture, SDL_BlendMode blendMode) {
    MERGEARMY_SDL_CALL(SDL_SetTextureBlendMode, (texture, blendMode), -1);
}

int SDLCALL SDL_SetTextureScaleMode(SDL_Texture* texture, SDL_ScaleMode scaleMode) {
    MERGEARMY_SDL_CALL(SDL_SetTextureScaleMode, (texture, scaleMode), -1);
}

void SDLCALL SDL_UnloadObject(void* handle) {
    MERGEARMY_SDL_CALL(SDL_UnloadObject, (handle), );
}

void SDLCALL SDL_UnlockTexture(SDL_Texture* texture) {
    MERGEARMY_SDL_CALL(SDL_UnlockTexture, (texture), );
}

int SDLCALL SDL_UpdateTexture(SDL_Texture* texture, const SDL_Rect* rect, const void* pixels, int pitch) {
    MERGEARMY_SDL_CALL(SDL_UpdateTexture, (texture, rect, pixels, pitch), -1);
}

int SDLCALL SDL_UpperBlit(SDL_Surface* src, const SDL_Rect* srcrect, SDL_Surface* dst, SDL_Rect* dstrect) {
    // SDL's header defines SDL_BlitSurface as a macro for this name, so blits written that way
    // arrive here.
    MERGEARMY_SDL_CALL(SDL_UpperBlit, (src, srcrect, dst, dstrect), -1);
}

void SDLCALL SDL_free(void* mem) {
    // Memory that SDL allocated, such as the path from SDL_GetPrefPath, must go back to SDL's
    // allocator, not to delete or the program's own free.
    MERGEARMY_SDL_CALL(SDL_free, (mem), );
}

char* SDLCALL SDL_getenv(const char* name) {
    // Null reads as an unset variable, so isSet and driverAskedFor both answer false.
    MERGEARMY_SDL_CALL(SDL_getenv, (name), nullptr);
}

int SDLCALL SDL_strcasecmp(const char* str1, const char* str2) {
    // Only 0 means equal, so -1 counts as different: isInvisibleDriver finds no match and
    // x11WithoutGpu answers false.
    MERGEARMY_SDL_CALL(SDL_strcasecmp, (str1, str2), -1);
}

int SDLCALL SDL_strcmp(const char* str1, const char* str2) {
    // Here too -1 means different, so QuietAlsa would take the driver for another than "alsa" and
    // leave the error handler alone.
    MERGEARMY_SDL_CALL(SDL_strcmp, (str1, str2), -1);
}

}  // extern "C"
