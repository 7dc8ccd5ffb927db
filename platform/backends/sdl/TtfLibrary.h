#pragma once
#include <SDL_ttf.h>

#include <string>

// SDL_ttf, loaded when the first fonts are asked for rather than with the program. With FreeType, HarfBuzz
// and what they bring it costs a good part of every start, which a run that draws no text (a headless script
// without a `shot`) need not pay. A browser build links it in. Main thread only.
class TtfLibrary {
  public:
    // The library, loaded on the first call and kept for the process; nullptr, with *error set to the
    // reason, when it can't be loaded or lacks a function.
    static const TtfLibrary* load(std::string* error);

    decltype(&TTF_Init) init = nullptr;
    decltype(&TTF_Quit) quit = nullptr;
    decltype(&TTF_OpenFont) openFont = nullptr;
    decltype(&TTF_CloseFont) closeFont = nullptr;
    decltype(&TTF_SetFontStyle) setFontStyle = nullptr;
    decltype(&TTF_SetFontHinting) setFontHinting = nullptr;
    decltype(&TTF_SetFontOutline) setFontOutline = nullptr;
    decltype(&TTF_SetFontWrappedAlign) setFontWrappedAlign = nullptr;
    decltype(&TTF_FontHeight) fontHeight = nullptr;
    decltype(&TTF_FontLineSkip) fontLineSkip = nullptr;
    decltype(&TTF_SizeUTF8) sizeUtf8 = nullptr;
    decltype(&TTF_RenderUTF8_Blended) renderUtf8Blended = nullptr;
    decltype(&TTF_RenderUTF8_Blended_Wrapped) renderUtf8BlendedWrapped = nullptr;
};
