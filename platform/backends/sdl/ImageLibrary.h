#pragma once
#include <SDL_image.h>

#include <string>

// SDL_image, loaded when the first screenshot is written rather than with the program: with libpng, libjpeg,
// libtiff, libwebp and what they bring it costs every start something only `shot` uses. A browser build
// links it in. Main thread only.
class ImageLibrary {
  public:
    // The library, loaded on the first call and kept for the process; nullptr, with *error set to the
    // reason, when it can't be loaded or lacks a function.
    static const ImageLibrary* load(std::string* error);

    decltype(&IMG_SavePNG) savePng = nullptr;
};
