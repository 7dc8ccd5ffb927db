/*
 * Fills one process-wide table of SDL_ttf function pointers, from linked functions or by looking
 * each up in a library opened at run time. Both variants of loadTtf share a signature, so load
 * treats them alike and hands out the table only when it is complete.
 */
#include "platform/backends/sdl/TtfLibrary.h"

#include "platform/backends/sdl/SharedLibrary.h"

namespace {
#ifdef MERGEARMY_TTF_LINKED
// Linked into the program (a browser build): the functions are right here.
bool loadTtf(TtfLibrary& into, std::string&) {
    // Filled by position, so the order must match the member declarations; the style, hinting and
    // outline setters share a type, and swapping them would still compile.
    into = {&TTF_Init,
            &TTF_Quit,
            &TTF_OpenFont,
            &TTF_CloseFont,
            &TTF_SetFontStyle,
            &TTF_SetFontHinting,
            &TTF_SetFontOutline,
            &TTF_SetFontWrappedAlign,
            &TTF_FontHeight,
            &TTF_FontLineSkip,
            &TTF_SizeUTF8,
            &TTF_RenderUTF8_Blended,
            &TTF_RenderUTF8_Blended_Wrapped};
    return true;
}
#else
bool loadTtf(TtfLibrary& into, std::string& why) {
    // SharedLibrary has no destructor that unloads, so the pointers stay valid after this local is
    // gone.
    SharedLibrary library;
#if defined(_WIN32)
    bool opened = library.open({"SDL2_ttf.dll"}, "SDL_ttf", &why);
#elif defined(__APPLE__)
    bool opened = library.open({"libSDL2_ttf-2.0.0.dylib", "libSDL2_ttf.dylib"}, "SDL_ttf", &why);
#else
    bool opened = library.open({"libSDL2_ttf-2.0.so.0", "libSDL2_ttf.so"}, "SDL_ttf", &why);
#endif
    // Stops at the first missing function, which is the one the error names.
    return opened && library.find("TTF_Init", into.init, &why) && library.find("TTF_Quit", into.quit, &why) &&
           library.find("TTF_OpenFont", into.openFont, &why) &&
           library.find("TTF_CloseFont", into.closeFont, &why) &&
           library.find("TTF_SetFontStyle", into.setFontStyle, &why) &&
           library.find("TTF_SetFontHinting", into.setFontHinting, &why) &&
           library.find("TTF_SetFontOutline", into.setFontOutline, &why) &&
           library.find("TTF_SetFontWrappedAlign", into.setFontWrappedAlign, &why) &&
           library.find("TTF_FontHeight", into.fontHeight, &why) &&
           library.find("TTF_FontLineSkip", into.fontLineSkip, &why) &&
           library.find("TTF_SizeUTF8", into.sizeUtf8, &why) &&
           library.find("TTF_RenderUTF8_Blended", into.renderUtf8Blended, &why) &&
           library.find("TTF_RenderUTF8_Blended_Wrapped", into.renderUtf8BlendedWrapped, &why);
}
#endif
}  // namespace

const TtfLibrary* TtfLibrary::load(std::string* error) {
    static TtfLibrary loaded;
    static std::string loadError;
    // Runs once, after the two statics it writes to; a failure is kept too, so later calls repeat
    // its error without retrying.
    static const bool ok = loadTtf(loaded, loadError);
    if (!ok && error) *error = loadError;
    return ok ? &loaded : nullptr;
}
