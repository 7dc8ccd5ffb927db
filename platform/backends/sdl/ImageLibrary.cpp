/*
 * Finds SDL_image's PNG writer once, by address where the program links it in and by name from a
 * shared library elsewhere, and gives callers a table or the reason there is none.
 */
#include "platform/backends/sdl/ImageLibrary.h"

#include "platform/backends/sdl/SharedLibrary.h"

namespace {
#ifdef MERGEARMY_IMAGE_LINKED
// Linked into the program (a browser build): the functions are right here.
bool loadImage(ImageLibrary& into, std::string&) {
    // Fills the fields in the order they are declared, so a new field needs its function added
    // here too.
    into = {&IMG_SavePNG};
    return true;
}
#else
bool loadImage(ImageLibrary& into, std::string& why) {
    SharedLibrary library;
#if defined(_WIN32)
    bool opened = library.open({"SDL2_image.dll"}, "SDL_image", &why);
#elif defined(__APPLE__)
    bool opened = library.open({"libSDL2_image-2.0.0.dylib", "libSDL2_image.dylib"}, "SDL_image", &why);
#else
    bool opened = library.open({"libSDL2_image-2.0.so.0", "libSDL2_image.so"}, "SDL_image", &why);
#endif
    return opened && library.find("IMG_SavePNG", into.savePng, &why);
}
#endif
}  // namespace

const ImageLibrary* ImageLibrary::load(std::string* error) {
    static ImageLibrary loaded;
    static std::string loadError;
    // The result is final for the process: a failed load is not retried, and loadError is copied
    // out on every later call.
    static const bool ok = loadImage(loaded, loadError);
    if (!ok && error) *error = loadError;
    return ok ? &loaded : nullptr;
}
