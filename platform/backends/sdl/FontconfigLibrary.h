#pragma once
#include <fontconfig/fontconfig.h>

#include <string>

// fontconfig, loaded when the game's fonts are first looked up rather than with the program (with expat and
// FreeType it is part of what a run that draws no text need not pay at its start). Desktop builds only: a
// browser has no fontconfig. Main thread only.
class FontconfigLibrary {
  public:
    // The library, loaded on the first call and kept for the process; nullptr, with *error set to the
    // reason, when it can't be loaded or lacks a function.
    static const FontconfigLibrary* load(std::string* error);

    decltype(&FcInitLoadConfigAndFonts) initLoadConfigAndFonts = nullptr;
    decltype(&FcConfigDestroy) configDestroy = nullptr;
    decltype(&FcConfigSubstitute) configSubstitute = nullptr;
    decltype(&FcDefaultSubstitute) defaultSubstitute = nullptr;
    decltype(&FcFontMatch) fontMatch = nullptr;
    decltype(&FcPatternCreate) patternCreate = nullptr;
    decltype(&FcPatternDestroy) patternDestroy = nullptr;
    decltype(&FcPatternAddString) patternAddString = nullptr;
    decltype(&FcPatternAddInteger) patternAddInteger = nullptr;
    decltype(&FcPatternGetString) patternGetString = nullptr;
    decltype(&FcPatternGetInteger) patternGetInteger = nullptr;
};
